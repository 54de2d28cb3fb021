// Document fragments and tiling patterns on pages.
#include "drawpdf/core/Exception.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

void PDFPage::drawDocumentFragment(const SmartPtr<Drawing::IOutputContext>&)
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"document fragments are not available in this build")), "PDFPage", __LINE__);
}

void PDFPage::writePatternBrush(const SmartPtr<Drawing::Brush>&, bool)
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"tiling patterns are not available in this build")), "PDFPage", __LINE__);
}

} // namespace Drawing::PDF
