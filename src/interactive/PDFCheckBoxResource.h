#pragma once

#include "interactive/PDFFormFieldResource.h"

namespace Drawing::PDF {

// A check box (ISO 32000-1, 12.7.4.2.3): a button field with an on state named by the host and the
// Off state, each with its own appearance stream.
class PDFCheckBoxResource : public PDFFormFieldResource {
public:
    // An empty on-state name becomes "Yes".
    PDFCheckBoxResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form, std::uint32_t pageObjectNumber,
                        const Drawing::SizeF& pageSize, const Core::String& name, const Drawing::RectF& rect,
                        SmartPtr<Drawing::Color> foregroundColor, SmartPtr<Drawing::Color> backgroundColor,
                        bool checked, const XFormTriggerList& actions, Core::String onState, bool editable);
    ~PDFCheckBoxResource() override;

    const Core::String& getOnState() const noexcept { return onState_; }
    bool isChecked() const noexcept { return checked_; }
    const SmartPtr<XFormObject>& getOnAppearance() const noexcept { return onAppearance_; }
    const SmartPtr<XFormObject>& getOffAppearance() const noexcept { return offAppearance_; }

    // The widget dictionary, then the on appearance with the mark and the empty off appearance.
    void write(SmartPtr<PDFStream> out) override;

private:
    Core::String onState_;
    bool checked_ = false;
    SmartPtr<XFormObject> onAppearance_;
    SmartPtr<XFormObject> offAppearance_;
    std::uint32_t pageObjectNumber_ = 0;
    Drawing::SizeF pageSize_;
    // The mark's font, ZapfDingbats at 0.75 times the smaller side of the box.
    SmartPtr<Drawing::Font> markFont_;
};

} // namespace Drawing::PDF
