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

// What the header and chunk list of a PNG file say, read from the bytes without decoding.
struct PngLayout {
    // False when the file does not start with a well-formed IHDR chunk; libpng then says why.
    bool valid = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Bytes the filtered rows take before compression, filter bytes and Adam7 passes included.
    std::uint64_t filteredSize = 0;
    // Bytes of IDAT data present in the file.
    std::uint64_t compressedSize = 0;
};

class PngDecoder {
public:
    static bool isPng(const Core::ByteArray& bytes) noexcept;
    static PngLayout readLayout(const Core::ByteArray& bytes) noexcept;
    // Deflate codes at best 258 bytes in two bits (RFC 1951, 3.2.5), so no zlib stream expands more.
    static constexpr std::uint64_t maxInflateRatio = 1032;
    // Throws Core::InvalidArgumentException with libpng's reason when the file cannot be decoded, is
    // larger than maxDimension a side or would need more than maxDataSize bytes of samples.
    static DecodedPng decode(const Core::ByteArray& bytes, std::uint32_t maxDimension, std::uint64_t maxDataSize);
};

} // namespace Drawing::Codec
