#pragma once

#include <map>
#include <vector>

#include "document/PDFObject.h"
#include "document/PDFTrailer.h"
#include "interactive/AcroForm.h"

namespace Drawing::PDF {

class PDFFormFieldResource;
class PDFRadioButtonParentResource;
class PDFRadioButtonResource;

// A form group: the fields the host draws between PDFDocument::beginForm and endForm. Written as a
// field without a name of its own whose /Kids are its fields (ISO 32000-1, 12.7.3.1); it also owns
// the radio groups of its radio buttons, one per button name.
class PDFFormResource : public PDFObject {
public:
    // Takes the next object number. The AcroForm must outlive the form: it is the AcroForm that keeps
    // and writes it.
    PDFFormResource(SmartPtr<PDFTrailer> trailer, SmartPtr<AcroForm> acroForm);
    ~PDFFormResource() override;

    AcroForm* getAcroForm() const noexcept { return acroForm_; }

    void addField(SmartPtr<PDFFormFieldResource> field);
    // Files the button under the group of its name, creating the group from the first button of that
    // name (whose read-only choice the group keeps). A null button throws before anything changes.
    void addRadioButton(SmartPtr<PDFRadioButtonResource> radio);

    std::vector<SmartPtr<PDFFormFieldResource>> getFields() const;
    // By ascending name (Core::String's ordinal order).
    std::map<Core::String, SmartPtr<PDFRadioButtonParentResource>> getRadioGroups() const;

    // Writes the form, then its fields, then its radio groups with their buttons.
    void write(SmartPtr<PDFStream> out) override;

private:
    // The AcroForm keeps its forms, so a counted reference back would make a cycle.
    AcroForm* acroForm_ = nullptr;
    std::vector<SmartPtr<PDFFormFieldResource>> fields_;
    std::map<Core::String, SmartPtr<PDFRadioButtonParentResource>> radioGroups_;
};

} // namespace Drawing::PDF
