#include "drawpdf/drawing/ICCColor.h"

#include <algorithm>

#include "drawpdf/core/Exception.h"
#include "platform/drawing/ColorMath.h"

namespace Drawing {

ICCColor::ICCColor(SmartPtr<ICCColorSpace> space, std::span<const float> components, ColorSubstitute substitute)
    : space_(std::move(space)), substitute_(substitute)
{
    if (components.size() > maxComponents)
        throwAtCodeLocation(Core::InvalidArgumentException(u"too many ICC colour components"), "ICCColor", __LINE__);
    std::copy(components.begin(), components.end(), components_.begin());
    count_ = static_cast<std::uint8_t>(components.size());
}

ICCColor::~ICCColor() = default;

float ICCColor::getColor(std::size_t index) const
{
    if (index >= count_)
        throwComponentIndex("ICCColor", __LINE__);
    return components_[index];
}

SmartPtr<ColorSpace> ICCColor::getColorSpace() const
{
    return space_;
}

float ICCColor::getComponent(int index) const
{
    if (index < 0)
        throwComponentIndex("ICCColor", __LINE__);
    return getColor(static_cast<std::size_t>(index));
}

SmartPtr<RGBColor> ICCColor::toRGB() const
{
    if (substitute_.hasRGBSubstitute())
        return makeSmart<RGBColor>(substitute_.getR(), substitute_.getG(), substitute_.getB());
    if (substitute_.hasCMYKSubstitute()) {
        const RGBComponents rgb = cmykToRGB(substitute_.getCMYK());
        return makeSmart<RGBColor>(rgb.r, rgb.g, rgb.b);
    }
    // Without a substitute, read the components as the device space of the same family.
    const ColorSpaceSignature signature = space_ ? space_->getSignature() : ColorSpaceSignature::XYZ;
    if (signature == ColorSpaceSignature::Gray && count_ >= 1) {
        const std::uint8_t level = toLevel(components_[0]);
        return makeSmart<RGBColor>(level, level, level);
    }
    if (signature == ColorSpaceSignature::RGB && count_ >= 3)
        return makeSmart<RGBColor>(toLevel(components_[0]), toLevel(components_[1]), toLevel(components_[2]));
    if (signature == ColorSpaceSignature::CMYK && count_ >= 4) {
        const RGBComponents rgb = cmykToRGB({components_[0], components_[1], components_[2], components_[3]});
        return makeSmart<RGBColor>(rgb.r, rgb.g, rgb.b);
    }
    return makeSmart<RGBColor>(0, 0, 0);
}

} // namespace Drawing
