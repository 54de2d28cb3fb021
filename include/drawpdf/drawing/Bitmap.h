#pragma once

#include <cstdint>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/ColorSpace.h"

namespace Drawing {

class Image;

// Uncompressed pixels in the layout of PDF image data (ISO 32000-1, 8.9.3): rows from top to bottom,
// each row starting on a byte, components interleaved, samples of 16 bits big-endian. Bitmaps never
// change once made; conversions return new ones.
class DRAWPDF_API Bitmap : public Core::Object {
public:
    // Bytes of pixel data that a bitmap may hold, and the largest width or height.
    static constexpr std::uint64_t maxDataSize = std::uint64_t(1) << 31;
    static constexpr std::int32_t maxDimension = 1 << 20;

    // The component count must be the colour space's; bits per component are 1, 2, 4, 8 or 16. The
    // data must hold at least getDataSize bytes (more are kept but not read). "inverted" means that the
    // samples are stored inverted (an Adobe CMYK JPEG, a /Decode of [1 0]); conversions undo it.
    // A null colour space, a colour space the pixels cannot be in (separation), a size outside 1 to
    // maxDimension or short data throw Core::InvalidArgumentException.
    Bitmap(int width, int height, int componentCount, SmartPtr<ColorSpace> colorSpace, Core::ByteArray data,
        int bitsPerComponent, bool inverted);
    ~Bitmap() override;

    // A bitmap of the image's size, colour space, bits per component and inversion over the given bytes
    // (the image's pixel data, padded or not).
    static SmartPtr<Bitmap> fromImage(const Image& image, Core::ByteArray data);

    int getWidth() const noexcept { return width_; }
    int getHeight() const noexcept { return height_; }
    int getComponentCount() const noexcept { return componentCount_; }
    int getBitsPerComponent() const noexcept { return bitsPerComponent_; }
    bool isInverted() const noexcept { return inverted_; }
    const SmartPtr<ColorSpace>& getColorSpace() const noexcept { return colorSpace_; }
    const Core::ByteArray& getData() const noexcept { return data_; }

    std::uint64_t getRowSize() const noexcept { return rowSize(width_, componentCount_, bitsPerComponent_); }
    std::uint64_t getDataSize() const noexcept { return dataSize(width_, height_, componentCount_, bitsPerComponent_); }

    // Rows are byte-aligned, so bytes are counted per row: a 10 x 3 one-bit image needs 2 bytes a row,
    // 6 in all. 64-bit, so that no size the limits allow can overflow.
    static constexpr std::uint64_t rowSize(std::int64_t width, int componentCount, int bitsPerComponent) noexcept
    {
        return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(componentCount) *
                       static_cast<std::uint64_t>(bitsPerComponent) +
                   7) /
            8;
    }
    static constexpr std::uint64_t dataSize(
        std::int64_t width, std::int64_t height, int componentCount, int bitsPerComponent) noexcept
    {
        return rowSize(width, componentCount, bitsPerComponent) * static_cast<std::uint64_t>(height);
    }

private:
    int width_;
    int height_;
    int componentCount_;
    int bitsPerComponent_;
    bool inverted_;
    SmartPtr<ColorSpace> colorSpace_;
    Core::ByteArray data_;
};

// The bit depth of a gray conversion: 0 gives one bit per pixel (white from level 128 up), 1 eight.
enum class BPPDepth : int {
    OneBit = 0,
    EightBit = 1,
};

// Device conversions between gray, RGB and CMYK, with the formulas of the colour classes: RGB to CMYK
// and back as Color::RGBtoCMYK and Color::CMYKtoRGB, gray from RGB by the ITU-R BT.601 weights
// (grayLevel). Any source depth and inversion is read; the result has 8 bits per component (or 1 for
// BPPDepth::OneBit), is never inverted and is in the device space of its family. Indexed pixels are
// looked up in their palette; ICC-based pixels are read as the device space of their component count.
// A separation bitmap, or a null one, throws.
class DRAWPDF_API BitmapConversionAlgorithms {
public:
    static SmartPtr<Bitmap> convertToGrayscale(const SmartPtr<Bitmap>& bitmap, BPPDepth depth);
    static SmartPtr<Bitmap> convertToRGB(const SmartPtr<Bitmap>& bitmap);
    static SmartPtr<Bitmap> convertToCMYK(const SmartPtr<Bitmap>& bitmap);
    // A bitmap of 16 bits per component with every sample rounded to 8 bits, in the same colour space
    // and inversion; a bitmap of another depth is returned as it is.
    static SmartPtr<Bitmap> reduceToEightBits(const SmartPtr<Bitmap>& bitmap);

    // (299 r + 587 g + 114 b) / 1000, rounded.
    static constexpr std::uint8_t grayLevel(std::uint8_t r, std::uint8_t g, std::uint8_t b) noexcept
    {
        return static_cast<std::uint8_t>((299u * r + 587u * g + 114u * b + 500u) / 1000u);
    }
};

} // namespace Drawing
