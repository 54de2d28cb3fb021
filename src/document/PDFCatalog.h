#pragma once

#include "document/PDFObject.h"

namespace Drawing::PDF {

// The document catalog, the /Root of the file. It also owns the document-level objects hanging from it
// and writes them with itself.
class PDFCatalog : public PDFObject {
public:
    explicit PDFCatalog(PDFTrailer* trailer);
    ~PDFCatalog() override;

    // The output intent of PDF/A and PDF/X documents; one that exists already is kept.
    void ensureOutputIntent();
    // Appends one XMP text to the document's metadata stream.
    void addXmpPart(const Core::String& packet);

    void write(SmartPtr<PDFStream> out) override;
};

} // namespace Drawing::PDF
