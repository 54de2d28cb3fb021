#pragma once

#include <cstdint>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Brush.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/IOutputContext.h"
#include "drawpdf/drawing/Matrix.h"

namespace Drawing {

// Paints with a repeating cell: the context the host recorded the cell into (made by
// IOutputContext::createPatternOutputContext). The cell is placed under the pending transformation
// moved by the offset, unless the brush carries a transformation of its own, which then replaces it.
class DRAWPDF_API PatternBrush final : public Brush {
public:
    explicit PatternBrush(SmartPtr<IOutputContext> cell, PointF offset = {}, float opacity = 1.0f);
    ~PatternBrush() override;

    BrushType getBrushType() const noexcept override { return BrushType::Pattern; }

    const SmartPtr<IOutputContext>& getPatternRenderContext() const noexcept { return cell_; }
    PointF getOffset() const noexcept { return offset_; }
    void setOffset(PointF offset);
    bool hasTransform() const noexcept { return hasTransform_; }
    // The brush's own transformation; the identity while hasTransform is false.
    const Matrix& getMatrix() const noexcept { return matrix_; }
    void setMatrix(const Matrix& matrix);
    void clearTransform();

    // Identifies this brush's cell placement: the brush (not the cell's content), its offset and its
    // own transformation. Keys of brushes made later sort after those made earlier.
    const Core::String& getHashKey() const noexcept { return hashKey_; }

private:
    void updateHashKey();

    SmartPtr<IOutputContext> cell_;
    PointF offset_;
    Matrix matrix_;
    bool hasTransform_ = false;
    std::uint64_t serial_;
    Core::String hashKey_;
};

} // namespace Drawing
