#include "drawpdf/drawing/Stroke.h"

#include "drawpdf/drawing/SolidColorBrush.h"

namespace Drawing {

Stroke::Stroke() : brush_(makeSmart<SolidColorBrush>(Color::fromRGB(0, 0, 0))) {}

Stroke::Stroke(SmartPtr<Color> color, float thickness)
    : thickness_(thickness), brush_(makeSmart<SolidColorBrush>(std::move(color)))
{
}

Stroke::Stroke(SmartPtr<Color> color, float thickness, float miterLimit)
    : thickness_(thickness), miterLimit_(miterLimit), brush_(makeSmart<SolidColorBrush>(std::move(color)))
{
}

Stroke::Stroke(SmartPtr<Brush> brush, float thickness) : thickness_(thickness), brush_(std::move(brush)) {}

Stroke::~Stroke() = default;

} // namespace Drawing
