#pragma once

#include <cstdint>

#include "drawpdf/drawing/ColorSubstitute.h"

namespace Drawing {

// Shared by the colour classes; not part of the host interface.

[[noreturn]] void throwComponentIndex(const char* unit, int line);
// A 0..1 value as a level 0 to 255, clamped and rounded.
std::uint8_t toLevel(double unit) noexcept;
// The device formula of Color::CMYKtoRGB on unit components.
RGBComponents cmykToRGB(const CMYKComponents& cmyk) noexcept;

} // namespace Drawing
