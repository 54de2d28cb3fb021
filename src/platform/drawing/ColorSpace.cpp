#include "drawpdf/drawing/ColorSpace.h"

namespace Drawing {

namespace {

// Each device space is made once and kept for the life of the process: colours in static storage of
// the host may still refer to one while statics are destroyed.
ColorSpace* keepForever(ColorSpace* space) noexcept
{
    space->AddRef();
    return space;
}

} // namespace

ColorSpace::~ColorSpace() = default;

SmartPtr<ColorSpace> ColorSpace::getDeviceRGB()
{
    static ColorSpace* const space = keepForever(new DeviceColorSpace(ColorSpaceType::RGB));
    return space;
}

SmartPtr<ColorSpace> ColorSpace::getDeviceCMYK()
{
    static ColorSpace* const space = keepForever(new DeviceColorSpace(ColorSpaceType::CMYK));
    return space;
}

SmartPtr<ColorSpace> ColorSpace::getDeviceGray()
{
    static ColorSpace* const space = keepForever(new DeviceColorSpace(ColorSpaceType::Gray));
    return space;
}

SmartPtr<ColorSpace> ColorSpace::getDeviceOneBitGray()
{
    static ColorSpace* const space = keepForever(new DeviceColorSpace(ColorSpaceType::OneBitGray));
    return space;
}

DeviceColorSpace::~DeviceColorSpace() = default;

int DeviceColorSpace::getComponentCount() const noexcept
{
    switch (type_) {
    case ColorSpaceType::CMYK:
        return 4;
    case ColorSpaceType::RGB:
        return 3;
    default:
        return 1;
    }
}

} // namespace Drawing
