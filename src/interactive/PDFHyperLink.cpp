#include "drawpdf/PDFHyperLink.h"

namespace Drawing::PDF {

PDFHyperLink::PDFHyperLink(std::int32_t pageIndex, Drawing::RectF area, std::int32_t targetPageIndex, float x, float y)
    : rect(area), page(pageIndex), targetPage(targetPageIndex), targetX(x), targetY(y)
{
}

PDFHyperLink::PDFHyperLink(std::int32_t pageIndex, Drawing::RectF area, Core::String target)
    : rect(area), page(pageIndex), uri(std::move(target)), targetPage(0), targetX(0.0f), targetY(0.0f)
{
}

PDFHyperLink::PDFHyperLink(const PDFHyperLink&) = default;
PDFHyperLink& PDFHyperLink::operator=(const PDFHyperLink&) = default;
PDFHyperLink::~PDFHyperLink() = default;

} // namespace Drawing::PDF
