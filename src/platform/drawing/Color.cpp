#include "drawpdf/drawing/Color.h"

#include <algorithm>
#include <cmath>

#include "drawpdf/core/Exception.h"
#include "platform/drawing/ColorMath.h"

namespace Drawing {

void throwComponentIndex(const char* unit, int line)
{
    throwAtCodeLocation(Core::InvalidArgumentException(u"colour component index out of range"), unit, line);
}

std::uint8_t toLevel(double unit) noexcept
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

RGBComponents cmykToRGB(const CMYKComponents& cmyk) noexcept
{
    const double keep = 1.0 - std::clamp(cmyk.k, 0.0, 1.0);
    return {toLevel((1.0 - std::clamp(cmyk.c, 0.0, 1.0)) * keep), toLevel((1.0 - std::clamp(cmyk.m, 0.0, 1.0)) * keep),
            toLevel((1.0 - std::clamp(cmyk.y, 0.0, 1.0)) * keep)};
}

Color::~Color() = default;

SmartPtr<RGBColor> Color::fromRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return makeSmart<RGBColor>(r, g, b);
}

SmartPtr<CMYKColor> Color::fromCMYK(double c, double m, double y, double k)
{
    return makeSmart<CMYKColor>(c, m, y, k);
}

SmartPtr<GrayScaleColor> Color::fromGray(std::uint8_t level)
{
    return makeSmart<GrayScaleColor>(level);
}

CMYKComponents Color::RGBtoCMYK(std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept
{
    const double red = r / 255.0, green = g / 255.0, blue = b / 255.0;
    const double k = 1.0 - std::max({red, green, blue});
    if (k >= 1.0)
        return {0.0, 0.0, 0.0, 1.0};
    const double chroma = 1.0 - k;
    return {(1.0 - red - k) / chroma, (1.0 - green - k) / chroma, (1.0 - blue - k) / chroma, k};
}

RGBComponents Color::CMYKtoRGB(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) noexcept
{
    return cmykToRGB({c / 255.0, m / 255.0, y / 255.0, k / 255.0});
}

RGBColor::~RGBColor() = default;

SmartPtr<ColorSpace> RGBColor::getColorSpace() const
{
    if (calibration_)
        return calibration_;
    return ColorSpace::getDeviceRGB();
}

float RGBColor::getComponent(int index) const
{
    switch (index) {
    case 0:
        return components_.r / 255.0f;
    case 1:
        return components_.g / 255.0f;
    case 2:
        return components_.b / 255.0f;
    default:
        throwComponentIndex("Color", __LINE__);
    }
}

SmartPtr<RGBColor> RGBColor::toRGB() const
{
    // Colours never change, so the colour itself is its RGB form.
    return SmartPtr<RGBColor>(const_cast<RGBColor*>(this));
}

CMYKColor::~CMYKColor() = default;

SmartPtr<ColorSpace> CMYKColor::getColorSpace() const
{
    return ColorSpace::getDeviceCMYK();
}

float CMYKColor::getComponent(int index) const
{
    switch (index) {
    case 0:
        return static_cast<float>(components_.c);
    case 1:
        return static_cast<float>(components_.m);
    case 2:
        return static_cast<float>(components_.y);
    case 3:
        return static_cast<float>(components_.k);
    default:
        throwComponentIndex("Color", __LINE__);
    }
}

SmartPtr<RGBColor> CMYKColor::toRGB() const
{
    const RGBComponents rgb = cmykToRGB(components_);
    return makeSmart<RGBColor>(rgb.r, rgb.g, rgb.b);
}

GrayScaleColor::~GrayScaleColor() = default;

SmartPtr<ColorSpace> GrayScaleColor::getColorSpace() const
{
    return ColorSpace::getDeviceGray();
}

float GrayScaleColor::getComponent(int index) const
{
    if (index != 0)
        throwComponentIndex("Color", __LINE__);
    return level_ / 255.0f;
}

SmartPtr<RGBColor> GrayScaleColor::toRGB() const
{
    return makeSmart<RGBColor>(level_, level_, level_);
}

} // namespace Drawing
