#pragma once

#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"

namespace Drawing {

enum class BrushType : int {
    SolidColor = 0,
    Pattern = 2,
    LinearGradient = 3,
    RadialGradient = 4,
};

// Which points a fill covers (ISO 32000-1, 8.5.3.3).
enum class FillMode : int {
    NonZeroWinding = 0,
    EvenOdd = 1,
};

// What a fill or a stroke paints with. A null brush where one is expected means "no fill".
class DRAWPDF_API Brush : public Core::Object {
public:
    ~Brush() override;

    virtual BrushType getBrushType() const noexcept = 0;

    FillMode getFillMode() const noexcept { return fillMode_; }
    void setFillMode(FillMode mode) noexcept { fillMode_ = mode; }
    // 0 transparent to 1 opaque.
    float getOpacity() const noexcept { return opacity_; }
    void setOpacity(float opacity) noexcept { opacity_ = opacity; }

protected:
    explicit Brush(float opacity = 1.0f) noexcept : opacity_(opacity) {}

private:
    FillMode fillMode_ = FillMode::NonZeroWinding;
    float opacity_;
};

} // namespace Drawing
