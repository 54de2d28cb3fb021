// Gradient shadings and spot colours on pages.
#include "drawpdf/core/Exception.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

void PDFPage::fillGradient(const SmartPtr<Drawing::Brush>&, const Drawing::RectF&)
{
    // Gradient shadings are painted once gradient resources are available; the path still ends here.
    emit("n\n");
}

void PDFPage::writeSpotColor(const Drawing::Color&, bool)
{
    throwAtCodeLocation(Core::Exception(0, Core::String(u"spot colours are not available in this build")), "PDFPage", __LINE__);
}

} // namespace Drawing::PDF
