#include "document/PDFCatalog.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PDFViewerPreferences.h"
#include "drawpdf/core/Exception.h"

namespace Drawing::PDF {

PDFCatalog::PDFCatalog(PDFTrailer* trailer) : PDFObject(trailer)
{
    if (!trailer)
        Core::throwNullPointer();
    setObjectNumber(trailer->getCatalogObjectNumber());
}

PDFCatalog::~PDFCatalog() = default;

void PDFCatalog::ensureOutputIntent()
{
    // PDF/A and PDF/X output intents are written with the metadata they belong to.
}

void PDFCatalog::addXmpPart(const Core::String&)
{
    // XMP metadata is written with PDF/A support.
}

void PDFCatalog::write(SmartPtr<PDFStream> out)
{
    PDFTrailer& document = *trailer();
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /Catalog\n"));
    out->writeFormatted("/Pages {0} 0 R\n", document.getPagesObjectNumber());
    if (const SmartPtr<PDFViewerPreferences> preferences = document.getViewerPreferences())
        out->writeFormatted("/ViewerPreferences {0} 0 R\n", preferences->getObjectNumber());
    if (const SmartPtr<PDFObject> script = document.getDocumentScript())
        out->writeFormatted("/OpenAction {0} 0 R\n", script->getObjectNumber());
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
