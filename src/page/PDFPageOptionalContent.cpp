// Optional content on pages.
#include "drawpdf/core/Exception.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

void PDFPage::beginOptionalContent(const Core::String&)
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"optional content is not available in this build")), "PDFPage", __LINE__);
}

} // namespace Drawing::PDF
