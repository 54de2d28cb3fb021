#pragma once

#include <vector>

#include "page/PDFPage.h"

namespace Drawing::PDF {

// A page-like object recorded through a render context: a form XObject or a tiling-pattern cell. Its
// coordinates are written as drawn, without a page's flip, and it remembers the fragments and cells it
// draws, so that no placement can make it a part of its own content.
class PDFFragmentPage : public PDFPage {
public:
    PDFFragmentPage(PDFTrailer* trailer, const Drawing::SizeF& size);
    ~PDFFragmentPage() override;

    void writeClip(const Drawing::PathList& paths) override;

    // Refuses a part that is this content or draws it, directly or through other parts: a reader would
    // recurse without end. Called before anything of the drawing call is written.
    void checkPart(const PDFFragmentPage& part) const;
    // Records that this content draws part, once the part is registered with the document: a placed form
    // or a pattern's cell, which the document's registries keep for its whole life. So the record holds
    // no reference, and no loop of references can form through it.
    void addPart(const PDFFragmentPage& part);
    // Whether other is one of the parts this content draws, at any depth.
    bool drawsPart(const PDFFragmentPage& other) const;

    // The resource dictionary, unless it has been written already: two patterns made from one cell share
    // it, and the file tail writes it for a fragment that was never placed.
    void writeResourcesOnce(SmartPtr<PDFStream> out);

    // "/Length", "/Filter", the end of the dictionary and the content as the stream of the object
    // numbered objectNumber: compressed when the settings ask for it, encrypted with that number.
    void writeContentStream(SmartPtr<PDFStream> out, int objectNumber);

    // The document whose registries this content uses.
    const PDFTrailer* getDocument() const noexcept { return trailer(); }

private:
    std::vector<const PDFFragmentPage*> parts_;
    // Some other content draws this one. Until then no part can lead back to it, so a check costs
    // nothing: building nested fragments from the inside out stays linear in their number.
    mutable bool drawnElsewhere_ = false;
};

} // namespace Drawing::PDF
