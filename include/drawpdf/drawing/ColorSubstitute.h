#pragma once

#include <cstdint>

namespace Drawing {

// Red, green and blue levels, 0 to 255.
struct RGBComponents {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(const RGBComponents&, const RGBComponents&) noexcept = default;
};

// A colour component within 0 to 1, as readers take one outside (ISO 32000-1, 8.6.3). NaN stays NaN,
// for the writers to refuse.
constexpr double unitRange(double value) noexcept
{
    return value > 1.0 ? 1.0 : (value < 0.0 ? 0.0 : value);
}

// Cyan, magenta, yellow and black, 0 to 1.
struct CMYKComponents {
    double c = 0.0;
    double m = 0.0;
    double y = 0.0;
    double k = 0.0;

    friend constexpr bool operator==(const CMYKComponents&, const CMYKComponents&) noexcept = default;
};

// The device colour that stands in for a colour a device cannot reproduce as such (a spot ink, an ICC
// colour): an RGB value, a CMYK value, both or neither. Readers that need one choice take RGB first.
class ColorSubstitute {
public:
    constexpr ColorSubstitute() noexcept = default;

    static constexpr ColorSubstitute fromRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept
    {
        ColorSubstitute substitute;
        substitute.setRGB(r, g, b);
        return substitute;
    }
    static constexpr ColorSubstitute fromCMYK(double c, double m, double y, double k) noexcept
    {
        ColorSubstitute substitute;
        substitute.setCMYK(c, m, y, k);
        return substitute;
    }

    constexpr bool hasRGBSubstitute() const noexcept { return hasRGB_; }
    constexpr bool hasCMYKSubstitute() const noexcept { return hasCMYK_; }
    constexpr bool isEmpty() const noexcept { return !hasRGB_ && !hasCMYK_; }

    constexpr std::uint8_t getR() const noexcept { return rgb_.r; }
    constexpr std::uint8_t getG() const noexcept { return rgb_.g; }
    constexpr std::uint8_t getB() const noexcept { return rgb_.b; }
    constexpr const RGBComponents& getRGB() const noexcept { return rgb_; }
    constexpr double getC() const noexcept { return cmyk_.c; }
    constexpr double getM() const noexcept { return cmyk_.m; }
    constexpr double getY() const noexcept { return cmyk_.y; }
    constexpr double getK() const noexcept { return cmyk_.k; }
    constexpr const CMYKComponents& getCMYK() const noexcept { return cmyk_; }

    constexpr void setRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept
    {
        rgb_ = {r, g, b};
        hasRGB_ = true;
    }
    // Components outside 0 to 1 are taken as the nearest of the two.
    constexpr void setCMYK(double c, double m, double y, double k) noexcept
    {
        cmyk_ = {unitRange(c), unitRange(m), unitRange(y), unitRange(k)};
        hasCMYK_ = true;
    }
    constexpr void clearRGB() noexcept
    {
        rgb_ = {};
        hasRGB_ = false;
    }
    constexpr void clearCMYK() noexcept
    {
        cmyk_ = {};
        hasCMYK_ = false;
    }

    friend constexpr bool operator==(const ColorSubstitute&, const ColorSubstitute&) noexcept = default;

private:
    RGBComponents rgb_;
    CMYKComponents cmyk_;
    bool hasRGB_ = false;
    bool hasCMYK_ = false;
};

} // namespace Drawing
