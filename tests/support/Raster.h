#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/Password.h"

namespace drawpdf::test {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
    // The largest difference of one channel, for colours that anti-aliasing or colour management move.
    int distance(const Rgb& other) const noexcept;
};
// gtest prints an Rgb as "{255, 0, 0}".
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// An RGB image with a top-left origin, as a renderer gave it.
class Raster {
public:
    Raster() = default;
    // Reads a binary PPM (P6) or PGM (P5) with a maximum value of 255; an empty raster if it is neither.
    static Raster fromPnm(std::string_view bytes);

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    bool empty() const noexcept { return width_ == 0 || height_ == 0; }
    // Throws std::out_of_range outside the image, which fails the test with the coordinates.
    Rgb pixel(int x, int y) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgb_;
};

// Share of pixels whose colours differ by more than tolerance in some channel; 1 when the sizes differ.
double differingFraction(const Raster& a, const Raster& b, int tolerance = 32);

// Page (1-based) rendered by poppler's pdftoppm. At 72 dpi one pixel is one point, so a PDF point (x, y)
// is pixel (x, pageHeight - y). An empty raster (and a test failure) when pdftoppm fails.
Raster render(const std::string& path, int page, int dpi = 72, const Password& password = {});

// The same by MuPDF's mutool draw, to compare two renderers.
Raster renderMupdf(const std::string& path, int page, int dpi = 72, const Password& password = {});

} // namespace drawpdf::test
