#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/drawing/ColorSubstitute.h"

namespace Drawing::Codec {

// A PNG file decoded into the layout of PDF image data, with the alpha channel split off.
struct DecodedPng {
    int width = 0;
    int height = 0;
    // 1 for a one-bit gray picture without tRNS, kept packed; 8 for every other picture (16-bit
    // samples are scaled down, 2 and 4-bit ones expanded).
    int bitsPerComponent = 8;
    // Colour samples a pixel: 1 (gray or palette index) or 3 (RGB).
    int componentCount = 1;
    bool indexed = false;
    std::vector<RGBComponents> palette;
    Core::ByteArray pixels;
    // One 8-bit opacity sample a pixel, from an alpha channel or tRNS; empty when every pixel is opaque.
    Core::ByteArray alpha;
    // The iCCP profile, decompressed; empty without one.
    Core::ByteArray iccProfile;
};

class PngDecoder {
public:
    static bool isPng(const Core::ByteArray& bytes) noexcept;
    // Throws Core::InvalidArgumentException with libpng's reason when the file cannot be decoded, is
    // larger than maxDimension a side or would need more than maxDataSize bytes of samples.
    static DecodedPng decode(const Core::ByteArray& bytes, std::uint32_t maxDimension, std::uint64_t maxDataSize);
};

} // namespace Drawing::Codec
