#pragma once

#include <cstdint>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/CIERGBColorSpace.h"
#include "drawpdf/drawing/ColorSpace.h"
#include "drawpdf/drawing/ColorSubstitute.h"

namespace Drawing {

class RGBColor;
class CMYKColor;
class GrayScaleColor;

// A colour in a colour space. Colours are immutable and shared by reference: a brush, a stroke and
// a gradient stop may all hold the same one. The kind of a colour is the type of its space.
class DRAWPDF_API Color : public Core::Object {
public:
    ~Color() override;

    // The space the components are in; the device colours report the shared device spaces.
    virtual SmartPtr<ColorSpace> getColorSpace() const = 0;
    virtual int getComponentCount() const noexcept = 0;
    // Component index scaled to 0..1 (CMYK and ICC components are stored so already). An index at or
    // past getComponentCount throws Core::InvalidArgumentException.
    virtual float getComponent(int index) const = 0;
    // An RGB approximation for places that only take RGB (form-field texts). No colour management:
    // device formulas, and the substitute of ICC and spot colours where they have one.
    virtual SmartPtr<RGBColor> toRGB() const = 0;

    static SmartPtr<RGBColor> fromRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    static SmartPtr<CMYKColor> fromCMYK(double c, double m, double y, double k);
    static SmartPtr<GrayScaleColor> fromGray(std::uint8_t level);

    // Device conversions without a profile: k = 1 - max(r, g, b), c = (1 - r - k) / (1 - k) and so
    // on (0 for pure black); back, r = (1 - c)(1 - k) and so on, rounded to the nearest level. The CMYK
    // side is bytes (0 to 255) going in and 0..1 coming out, as the gradient conversions use them.
    static CMYKComponents RGBtoCMYK(std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept;
    static RGBComponents CMYKtoRGB(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) noexcept;
};

// Red, green and blue levels 0 to 255, in DeviceRGB or in a calibrated RGB space.
class DRAWPDF_API RGBColor final : public Color {
public:
    RGBColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, SmartPtr<CIERGBColorSpace> calibration = nullptr)
        : calibration_(std::move(calibration)), components_{r, g, b}
    {
    }
    ~RGBColor() override;

    std::uint8_t getR() const noexcept { return components_.r; }
    std::uint8_t getG() const noexcept { return components_.g; }
    std::uint8_t getB() const noexcept { return components_.b; }
    const RGBComponents& getComponents() const noexcept { return components_; }
    // True when the three levels are equal: such a colour can be written as a gray level.
    bool isGray() const noexcept { return components_.r == components_.g && components_.g == components_.b; }
    // The calibrated space, or null for DeviceRGB.
    const SmartPtr<CIERGBColorSpace>& getCalibration() const noexcept { return calibration_; }

    SmartPtr<ColorSpace> getColorSpace() const override;
    int getComponentCount() const noexcept override { return 3; }
    float getComponent(int index) const override;
    SmartPtr<RGBColor> toRGB() const override;

private:
    SmartPtr<CIERGBColorSpace> calibration_;
    RGBComponents components_;
};

// Cyan, magenta, yellow and black, each 0 to 1, in DeviceCMYK.
class DRAWPDF_API CMYKColor final : public Color {
public:
    // Components outside 0 to 1 are taken as the nearest of the two.
    CMYKColor(double c, double m, double y, double k) noexcept
        : components_{unitRange(c), unitRange(m), unitRange(y), unitRange(k)} {}
    explicit CMYKColor(const CMYKComponents& components) noexcept
        : CMYKColor(components.c, components.m, components.y, components.k) {}
    ~CMYKColor() override;

    double getC() const noexcept { return components_.c; }
    double getM() const noexcept { return components_.m; }
    double getY() const noexcept { return components_.y; }
    double getK() const noexcept { return components_.k; }
    const CMYKComponents& getComponents() const noexcept { return components_; }

    SmartPtr<ColorSpace> getColorSpace() const override;
    int getComponentCount() const noexcept override { return 4; }
    float getComponent(int index) const override;
    SmartPtr<RGBColor> toRGB() const override;

private:
    CMYKComponents components_;
};

// A gray level 0 (black) to 255 (white), in DeviceGray.
class DRAWPDF_API GrayScaleColor final : public Color {
public:
    explicit GrayScaleColor(std::uint8_t level) noexcept : level_(level) {}
    ~GrayScaleColor() override;

    std::uint8_t getG() const noexcept { return level_; }

    SmartPtr<ColorSpace> getColorSpace() const override;
    int getComponentCount() const noexcept override { return 1; }
    float getComponent(int index) const override;
    SmartPtr<RGBColor> toRGB() const override;

private:
    std::uint8_t level_;
};

} // namespace Drawing
