#pragma once

#include "drawpdf/drawing/Font.h"
#include "interactive/PDFFormFieldResource.h"

namespace Drawing::PDF {

// A push button with a caption (ISO 32000-1, 12.7.4.2.2): one widget with one appearance, the face.
class PDFButtonResource : public PDFFormFieldResource {
public:
    // The face is built from the colours, the caption and a form font copied from font, which must be set.
    PDFButtonResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form, std::uint32_t pageObjectNumber,
                      const Drawing::SizeF& pageSize, const Core::String& name, const Drawing::RectF& rect,
                      SmartPtr<Drawing::Color> foregroundColor, SmartPtr<Drawing::Color> backgroundColor,
                      const Core::String& caption, const XFormTriggerList& actions, SmartPtr<Drawing::Font> font,
                      bool editable);
    ~PDFButtonResource() override;

    const Core::String& getCaption() const noexcept { return caption_; }
    const SmartPtr<XFormObject>& getAppearance() const noexcept { return appearance_; }

    // The widget dictionary, then the face drawn into its appearance stream.
    void write(SmartPtr<PDFStream> out) override;

protected:
    // The button's own action entry, written after "/AA"; a plain push button has none.
    virtual void writeAction(SmartPtr<PDFStream> out);

private:
    Core::String caption_;
    SmartPtr<XFormObject> appearance_;
    std::uint32_t pageObjectNumber_ = 0;
    Drawing::SizeF pageSize_;
};

} // namespace Drawing::PDF
