// Images, ICC colours and marked content on pages.
#include "drawpdf/core/Exception.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

void PDFPage::drawImage(const SmartPtr<Drawing::Image>&, float, float, float, float, int)
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"images are not available in this build")), "PDFPage", __LINE__);
}

void PDFPage::writeICCColor(const Drawing::Color&, bool)
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"ICC colours are not available in this build")), "PDFPage", __LINE__);
}

void PDFPage::beginMarkedContent(const Core::String& tag, int mcid)
{
    beginBlock();
    emit("/{0} << /MCID {1} >>\nBDC\n", tag, mcid);
    commitBlock();
}

void PDFPage::endMarkedContent()
{
    beginBlock();
    emit("EMC\n");
    commitBlock();
}

} // namespace Drawing::PDF
