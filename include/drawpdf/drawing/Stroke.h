#pragma once

#include <vector>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/Brush.h"
#include "drawpdf/drawing/Color.h"

namespace Drawing {

// Shape of open line ends; same values as PDF (ISO 32000-1, 8.4.3.3).
enum class LineCap : int {
    Flat = 0,
    Round = 1,
    Square = 2,
};

// Shape of corners. Note the order differs from PDF's (0 miter, 1 round, 2 bevel).
enum class LineJoin : int {
    Miter = 0,
    Bevel = 1,
    Round = 2,
};

// How lines are drawn. A null stroke where one is expected means "no stroke". The brush paints the
// line; the opacity applies to the line on top of the brush's own.
class DRAWPDF_API Stroke : public Core::Object {
public:
    // Thickness 1, flat caps, miter joins, miter limit 10, solid, a black solid brush, opaque.
    Stroke();
    // A solid stroke of the colour.
    Stroke(SmartPtr<Color> color, float thickness);
    Stroke(SmartPtr<Color> color, float thickness, float miterLimit);
    Stroke(SmartPtr<Brush> brush, float thickness);
    ~Stroke() override;

    float getThickness() const noexcept { return thickness_; }
    void setThickness(float thickness) noexcept { thickness_ = thickness; }
    LineCap getStartLineCap() const noexcept { return startCap_; }
    void setStartLineCap(LineCap cap) noexcept { startCap_ = cap; }
    // Kept for hosts that tell the two ends apart; PDF has one cap for both, the start cap.
    LineCap getEndLineCap() const noexcept { return endCap_; }
    void setEndLineCap(LineCap cap) noexcept { endCap_ = cap; }
    LineJoin getLineJoin() const noexcept { return join_; }
    void setLineJoin(LineJoin join) noexcept { join_ = join; }
    float getMiterLimit() const noexcept { return miterLimit_; }
    void setMiterLimit(float limit) noexcept { miterLimit_ = limit; }

    // Lengths of dashes and gaps in turn, in user units; empty (or all 0) for a solid line.
    const std::vector<float>& getDashArray() const noexcept { return dashArray_; }
    void setDashArray(std::vector<float> dashes) { dashArray_ = std::move(dashes); }
    // Distance into the dash pattern at which the line starts.
    float getDashOffset() const noexcept { return dashOffset_; }
    void setDashOffset(float offset) noexcept { dashOffset_ = offset; }

    const SmartPtr<Brush>& getBrush() const noexcept { return brush_; }
    void setBrush(SmartPtr<Brush> brush) noexcept { brush_ = std::move(brush); }
    // 0 transparent to 1 opaque.
    float getOpacity() const noexcept { return opacity_; }
    void setOpacity(float opacity) noexcept { opacity_ = opacity; }

private:
    float thickness_ = 1.0f;
    LineCap startCap_ = LineCap::Flat;
    LineCap endCap_ = LineCap::Flat;
    LineJoin join_ = LineJoin::Miter;
    float miterLimit_ = 10.0f;
    std::vector<float> dashArray_;
    float dashOffset_ = 0.0f;
    SmartPtr<Brush> brush_;
    float opacity_ = 1.0f;
};

} // namespace Drawing
