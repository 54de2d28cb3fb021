// XMP metadata of a document.
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"

namespace Drawing::PDF {

void PDFDocument::setRDFMetaData(const Core::String& rdf)
{
    rdfMetadata_.push_back(rdf);
}

Core::String PDFDocument::getPDFAMetadata() const
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"XMP metadata is not available in this build")), "PDFDocument", __LINE__);
}

} // namespace Drawing::PDF
