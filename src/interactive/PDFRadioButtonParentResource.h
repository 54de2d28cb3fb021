#pragma once

#include <vector>

#include "interactive/PDFFormFieldResource.h"

namespace Drawing::PDF {

class PDFRadioButtonResource;

// A set of radio buttons of one name in one form: a button field with the Radio flag whose kids are
// the buttons' widgets (ISO 32000-1, 12.7.4.2.4). It has no widget, colours or actions of its own.
class PDFRadioButtonParentResource : public PDFFormFieldResource {
public:
    // Takes the next object number; editable is the first button's choice, kept for the whole group.
    PDFRadioButtonParentResource(SmartPtr<PDFTrailer> trailer, const Core::String& name, bool editable);
    ~PDFRadioButtonParentResource() override;

    void addKid(SmartPtr<PDFRadioButtonResource> kid);
    const std::vector<SmartPtr<PDFRadioButtonResource>>& getKids() const noexcept { return kids_; }
    // The button whose value is the group's /V: the last one drawn selected; null when none is, and the
    // group's value is Off.
    const PDFRadioButtonResource* getSelectedKid() const noexcept { return selectedKid_; }

    // The group, then each button in the order it was added.
    void write(SmartPtr<PDFStream> out) override;

private:
    std::vector<SmartPtr<PDFRadioButtonResource>> kids_;
    const PDFRadioButtonResource* selectedKid_ = nullptr;
};

} // namespace Drawing::PDF
