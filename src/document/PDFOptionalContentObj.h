#pragma once

#include "document/PDFObject.h"
#include "drawpdf/PDFOptionalContent.h"

namespace Drawing::PDF {

// One optional-content group (a layer): the /OCG dictionary that marked content on pages refers to by its
// resource name.
class PDFOptionalContentObj : public PDFObject {
public:
    // Takes the next object number, then the next value of the process-wide group counter, which names
    // the group "oc1", "oc2", ... across every document of the process.
    PDFOptionalContentObj(PDFTrailer* trailer, const PDFOptionalContent& layer);
    ~PDFOptionalContentObj() override;

    // The resource name pages use for the group.
    const Core::String& getName() const noexcept { return name_; }
    const Core::String& getLayerName() const noexcept { return layerName_; }
    bool isPrinted() const noexcept { return print_; }

    // Writes the group once; later calls write nothing.
    void write(SmartPtr<PDFStream> out) override;

private:
    Core::String layerName_;
    bool print_;
    Core::String name_;
    bool written_ = false;
};

} // namespace Drawing::PDF
