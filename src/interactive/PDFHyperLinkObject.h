#pragma once

#include <string>

#include "document/PDFObject.h"
#include "drawpdf/PDFHyperLink.h"

namespace Drawing::PDF {

// The link annotation of one PDFHyperLink (ISO 32000-1, 12.5.6.5). It is numbered when the host adds the
// link and written at the end of the document, when every page a link may lead to is known.
class PDFHyperLinkObject : public PDFObject {
public:
    // Keeps the link and takes the next object number.
    PDFHyperLinkObject(PDFTrailer* trailer, SmartPtr<PDFHyperLink> link);
    ~PDFHyperLinkObject() override;

    // Writes the annotation; its rectangle is flipped with the height of the link's own page. A link
    // into the document whose target page was never started is written without /Dest, an area that
    // leads nowhere, with a warning: its page lists it in /Annots, so the object must exist.
    void write(SmartPtr<PDFStream> out) override;

    const PDFHyperLink& getLink() const { return *link_; }

    // The URI in 7-bit ASCII (ISO 32000-1, 12.6.4.7): the UTF-8 bytes of characters above 127, of
    // controls and of the space become "%XX"; everything else, "%" included, stays as it is.
    static std::string encodeUri(const Core::String& uri);

private:
    SmartPtr<PDFHyperLink> link_;
};

} // namespace Drawing::PDF
