// Fonts of a document.
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"

namespace Drawing::PDF {

SmartPtr<Drawing::ResourceManager> PDFDocument::getResourceManager() const
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"fonts are not available in this build")), "PDFDocument", __LINE__);
}

} // namespace Drawing::PDF
