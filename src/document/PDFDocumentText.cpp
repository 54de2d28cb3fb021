// Fonts of a document.
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"

namespace Drawing::PDF {

SmartPtr<Drawing::ResourceManager> PDFDocument::getResourceManager() const
{
    return trailer_->getResourceManager();
}

} // namespace Drawing::PDF
