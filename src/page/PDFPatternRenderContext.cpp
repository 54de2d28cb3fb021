#include "page/PDFPatternRenderContext.h"

namespace Drawing::PDF {

PDFPatternRenderContext::PDFPatternRenderContext(PDFTrailer* trailer, float width, float height)
    : PDFRenderContextBase(trailer), width_(width), height_(height)
{
    setPage(makeSmart<PDFPatternFragment>(trailer, Drawing::SizeF(width, height)));
}

PDFPatternRenderContext::~PDFPatternRenderContext() = default;

SmartPtr<PDFPatternFragment> PDFPatternRenderContext::getCell() const
{
    return SmartPtr<PDFPatternFragment>(static_cast<PDFPatternFragment*>(getPage().get()));
}

} // namespace Drawing::PDF
