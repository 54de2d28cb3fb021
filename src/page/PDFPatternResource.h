#pragma once

#include <array>

#include "document/PDFResource.h"
#include "drawpdf/drawing/Matrix.h"
#include "drawpdf/drawing/PatternBrush.h"

namespace Drawing::PDF {

class PDFPatternRenderContext;

// A coloured tiling pattern (ISO 32000-1, 8.7.3.1): one per pattern brush and pending transformation.
// Its content and resources are the brush's cell, read when the pattern is written at the end of the
// document.
class PDFPatternResource : public PDFResource {
public:
    PDFPatternResource(PDFTrailer* trailer, SmartPtr<Drawing::PatternBrush> brush, const Drawing::Matrix& pendingMatrix);
    ~PDFPatternResource() override;

    // The registry key of the pattern a brush paints with under a pending matrix. The numbers are
    // separated, so that no two matrices run together into one key.
    static Core::String makeKey(const Core::String& brushKey, const Drawing::Matrix& pendingMatrix);

    Core::String getKey() const override { return key_; }
    const std::array<float, 6>& getPatternMatrix() const noexcept { return patternMatrix_; }

    void write(SmartPtr<PDFStream> out) override;

private:
    const PDFPatternRenderContext& cellContext() const;

    Core::String key_;
    SmartPtr<Drawing::PatternBrush> brush_;
    float cellWidth_;
    float cellHeight_;
    std::array<float, 6> patternMatrix_;
};

} // namespace Drawing::PDF
