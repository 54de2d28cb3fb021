#pragma once

#include <functional>
#include <string>

#include "drawpdf/PDFDocument.h"

namespace drawpdf::test {

// A document written into memory, as a host would write it into a file.
struct MemoryDocument {
    explicit MemoryDocument(Drawing::PDF::PDFSettings settings = {});

    std::string bytes() const { return std::string(sink->bytes().begin(), sink->bytes().end()); }

    SmartPtr<Core::IO::MemoryStream> sink;
    SmartPtr<Drawing::PDF::PDFDocument> document;
};

// Writes a document of the given pages (width, height in points), each drawn by draw with the page's
// transformation set to the host's top-left space, and returns its bytes.
std::string writeDocument(const std::vector<Drawing::SizeF>& pages,
                          const std::function<void(Drawing::PDF::PDFDocument&, int page)>& draw = {},
                          Drawing::PDF::PDFSettings settings = {});

// The content stream of page `index` (0-based) of an uncompressed document.
std::string contentStream(const std::string& pdf, int index = 0);

} // namespace drawpdf::test
