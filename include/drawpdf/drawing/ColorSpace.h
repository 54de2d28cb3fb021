#pragma once

#include <cstdint>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"

namespace Drawing {

// The family of a colour space; every colour writer switches on it.
enum class ColorSpaceType : int {
    None = 0,
    CMYK = 1,
    RGB = 2,
    Gray = 3,
    Indexed = 4,
    OneBitGray = 5,
    ICCBased = 6,
    Separation = 7,
};

class DRAWPDF_API ColorSpace : public Core::Object {
public:
    ~ColorSpace() override;

    virtual ColorSpaceType getType() const noexcept = 0;
    // Number of components of one colour in this space.
    virtual int getComponentCount() const noexcept = 0;

    // The shared device spaces. Colours without a space of their own report these.
    static SmartPtr<ColorSpace> getDeviceRGB();
    static SmartPtr<ColorSpace> getDeviceCMYK();
    static SmartPtr<ColorSpace> getDeviceGray();
    static SmartPtr<ColorSpace> getDeviceOneBitGray();
};

// DeviceRGB, DeviceCMYK, DeviceGray and one-bit gray: a type and nothing else. The four instances are
// process-wide and made through the ColorSpace getters.
class DRAWPDF_API DeviceColorSpace final : public ColorSpace {
public:
    ~DeviceColorSpace() override;

    ColorSpaceType getType() const noexcept override { return type_; }
    int getComponentCount() const noexcept override;

private:
    friend class ColorSpace;
    explicit DeviceColorSpace(ColorSpaceType type) noexcept : type_(type) {}

    ColorSpaceType type_;
};

} // namespace Drawing
