#include "drawpdf/drawing/SpotColor.h"

#include <algorithm>

#include "platform/drawing/ColorMath.h"

namespace Drawing {

SpotColor::SpotColor(Core::String colorName, const ColorSubstitute& substitute, float tint)
    : ink_(makeSmart<SeparationColorSpace>(std::move(colorName), substitute)), tint_(static_cast<float>(unitRange(tint)))
{
}

SpotColor::~SpotColor() = default;

SmartPtr<ColorSpace> SpotColor::getColorSpace() const
{
    return ink_;
}

float SpotColor::getComponent(int index) const
{
    if (index != 0)
        throwComponentIndex("SpotColor", __LINE__);
    return tint_;
}

SmartPtr<RGBColor> SpotColor::toRGB() const
{
    const double tint = std::clamp(static_cast<double>(tint_), 0.0, 1.0);
    const ColorSubstitute& substitute = getColorSubstitute();
    if (substitute.hasRGBSubstitute()) {
        auto blend = [tint](std::uint8_t level) { return toLevel(1.0 - tint * (1.0 - level / 255.0)); };
        return makeSmart<RGBColor>(blend(substitute.getR()), blend(substitute.getG()), blend(substitute.getB()));
    }
    if (substitute.hasCMYKSubstitute()) {
        const CMYKComponents& cmyk = substitute.getCMYK();
        const RGBComponents rgb = cmykToRGB({cmyk.c * tint, cmyk.m * tint, cmyk.y * tint, cmyk.k * tint});
        return makeSmart<RGBColor>(rgb.r, rgb.g, rgb.b);
    }
    const std::uint8_t level = toLevel(1.0 - tint);
    return makeSmart<RGBColor>(level, level, level);
}

} // namespace Drawing
