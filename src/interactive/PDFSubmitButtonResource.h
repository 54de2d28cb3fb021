#pragma once

#include "interactive/PDFButtonResource.h"

namespace Drawing::PDF {

// A push button that sends its form's fields to an address as an HTML form (ISO 32000-1, 12.7.5.2,
// submit-form actions). Without an address it is a plain push button.
class PDFSubmitButtonResource : public PDFButtonResource {
public:
    PDFSubmitButtonResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form,
                            std::uint32_t pageObjectNumber, const Drawing::SizeF& pageSize, const Core::String& name,
                            const Drawing::RectF& rect, SmartPtr<Drawing::Color> foregroundColor,
                            SmartPtr<Drawing::Color> backgroundColor, const Core::String& caption,
                            const XFormTriggerList& actions, SmartPtr<Drawing::Font> font, Core::String url,
                            bool editable);
    ~PDFSubmitButtonResource() override;

    const Core::String& getUrl() const noexcept { return url_; }

    // "/A" with the SubmitForm action; nothing when the address is empty. The field list is the form's
    // as it stands when the document is written. Core::NullPointerException without a form.
    void writeSubmitAction(SmartPtr<PDFStream> out);

protected:
    void writeAction(SmartPtr<PDFStream> out) override;

private:
    Core::String url_;
};

} // namespace Drawing::PDF
