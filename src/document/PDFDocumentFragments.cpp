// Document fragments and pattern cells recorded through render contexts.
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"

namespace Drawing::PDF {

SmartPtr<Drawing::IOutputContext> PDFDocument::createDocumentFragment(float, float)
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"document fragments are not available in this build")), "PDFDocument", __LINE__);
}

SmartPtr<Drawing::IOutputContext> PDFDocument::createPatternOutputContext(float, float)
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"tiling patterns are not available in this build")), "PDFDocument", __LINE__);
}

} // namespace Drawing::PDF
