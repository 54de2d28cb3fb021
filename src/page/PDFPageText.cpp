// Text on pages.
#include "drawpdf/core/Exception.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

void PDFPage::drawText(const Core::String&, int, float, float, float, bool)
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"text is not available in this build")), "PDFPage", __LINE__);
}

} // namespace Drawing::PDF
