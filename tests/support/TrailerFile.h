#pragma once

#include <string>

#include "document/PDFCatalog.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/DateTime.h"
#include "page/PDFPages.h"
#include "support/TestDrawing.h"

namespace drawpdf::test {

// A file in memory assembled straight from the document's pieces, for tests of one object's writing: a
// trailer with a catalog and a page tree, and the header already written. What else stands in the file
// is the test's to write between the header and finish.
struct TrailerFile {
    explicit TrailerFile(Drawing::PDF::PDFSettings settings = uncompressed(),
                         Core::DateTime creationTime = Core::DateTime(2024, 5, 1, 12, 0, 0))
    {
        sink = makeSmart<Core::IO::MemoryStream>();
        out = makeSmart<Drawing::PDF::PDFStream>(sink);
        trailer = makeSmart<Drawing::PDF::PDFTrailer>(std::move(settings), creationTime, out);
        catalog = makeSmart<Drawing::PDF::PDFCatalog>(trailer.get());
        pages = makeSmart<Drawing::PDF::PDFPages>(trailer.get());
        trailer->setCatalog(catalog.get());
        out->write(trailer->getHeader());
    }

    // The page tree and the catalog.
    void writeTree()
    {
        pages->write(out);
        catalog->write(out);
    }

    // The file tail; returns the whole file.
    std::string writeTail()
    {
        trailer->writeTrailer();
        return std::string(sink->bytes().begin(), sink->bytes().end());
    }

    // The page tree, the catalog and the file tail; returns the whole file.
    std::string finish()
    {
        writeTree();
        return writeTail();
    }

    SmartPtr<Core::IO::MemoryStream> sink;
    SmartPtr<Drawing::PDF::PDFStream> out;
    SmartPtr<Drawing::PDF::PDFTrailer> trailer;
    SmartPtr<Drawing::PDF::PDFCatalog> catalog;
    SmartPtr<Drawing::PDF::PDFPages> pages;
};

} // namespace drawpdf::test
