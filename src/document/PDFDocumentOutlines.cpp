// Outlines and optional content of a document.
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"

namespace Drawing::PDF {

void PDFDocument::addOutlineTree(SmartPtr<Drawing::BookmarkNode>)
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"outlines are not available in this build")), "PDFDocument", __LINE__);
}

void PDFDocument::beginMarkOptionalContent(const PDFOptionalContent&)
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"optional content is not available in this build")), "PDFDocument", __LINE__);
}

void PDFDocument::endMarkOptionalContent()
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"optional content is not available in this build")), "PDFDocument", __LINE__);
}

} // namespace Drawing::PDF
