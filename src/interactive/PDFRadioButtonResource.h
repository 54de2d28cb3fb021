#pragma once

#include <cstdint>

#include "interactive/PDFFormFieldResource.h"

namespace Drawing::PDF {

class PDFRadioButtonParentResource;
class XFormObject;

// One widget of a set of radio buttons (ISO 32000-1, 12.7.4.2.4). The field entries (/FT, /T, /Ff) stand
// on its group, which its /Parent names; the button brings its rectangle, its actions and the two
// appearance states, its value and "Off".
class PDFRadioButtonResource : public PDFFormFieldResource {
public:
    // value is the name of the button's on state. Creates the on and the off appearance, numbered after
    // the button.
    PDFRadioButtonResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form, std::uint32_t pageObjectNumber,
                           const Drawing::SizeF& pageSize, const Core::String& name, const Drawing::RectF& rect,
                           SmartPtr<Drawing::Color> foregroundColor, SmartPtr<Drawing::Color> backgroundColor,
                           const Core::String& value, const XFormTriggerList& actions, bool editable, bool selected);
    ~PDFRadioButtonResource() override;

    // The group lists its buttons, so the button keeps a plain pointer back.
    void setParent(SmartPtr<PDFRadioButtonParentResource> parent) noexcept;
    PDFRadioButtonParentResource* getParent() const noexcept { return parent_; }

    const Core::String& getValue() const noexcept { return value_; }
    bool isSelected() const noexcept { return selected_; }
    const SmartPtr<XFormObject>& getOnAppearance() const noexcept { return onAppearance_; }
    const SmartPtr<XFormObject>& getOffAppearance() const noexcept { return offAppearance_; }

    // The widget, then its on and off appearances. Core::NullPointerException without a group.
    void write(SmartPtr<PDFStream> out) override;

private:
    Core::String value_;
    SmartPtr<XFormObject> onAppearance_;
    SmartPtr<XFormObject> offAppearance_;
    std::uint32_t pageObjectNumber_ = 0;
    Drawing::SizeF pageSize_;
    bool selected_ = false;
    PDFRadioButtonParentResource* parent_ = nullptr;
    // The dot's font for /DA: ZapfDingbats at 0.75 times the smaller side of the box.
    SmartPtr<Drawing::Font> markFont_;
};

} // namespace Drawing::PDF
