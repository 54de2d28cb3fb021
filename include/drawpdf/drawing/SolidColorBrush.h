#pragma once

#include "drawpdf/core/Export.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/Brush.h"
#include "drawpdf/drawing/Color.h"

namespace Drawing {

// One colour everywhere. A null colour paints nothing.
class DRAWPDF_API SolidColorBrush final : public Brush {
public:
    explicit SolidColorBrush(SmartPtr<Color> color, float opacity = 1.0f) noexcept
        : Brush(opacity), color_(std::move(color))
    {
    }
    ~SolidColorBrush() override;

    BrushType getBrushType() const noexcept override { return BrushType::SolidColor; }

    const SmartPtr<Color>& getColor() const noexcept { return color_; }
    void setColor(SmartPtr<Color> color) noexcept { color_ = std::move(color); }

private:
    SmartPtr<Color> color_;
};

} // namespace Drawing
