#pragma once

#include "drawpdf/PDFRenderContextBase.h"
#include "page/PDFPatternFragment.h"

namespace Drawing::PDF {

// The context of one tiling-pattern cell (PDFDocument::createPatternOutputContext). A
// Drawing::PatternBrush refers to it; every page or fragment that paints with the brush gets a pattern
// object whose content is what was drawn here by the end of the document.
class PDFPatternRenderContext : public PDFRenderContextBase {
public:
    PDFPatternRenderContext(PDFTrailer* trailer, float width, float height);
    ~PDFPatternRenderContext() override;

    float getWidth() const noexcept { return width_; }
    float getHeight() const noexcept { return height_; }
    SmartPtr<PDFPatternFragment> getCell() const;

private:
    float width_;
    float height_;
};

} // namespace Drawing::PDF
