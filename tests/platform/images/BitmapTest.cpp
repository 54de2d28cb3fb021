#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Bitmap.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/Image.h"
#include "drawpdf/drawing/IndexedColorSpace.h"
#include "drawpdf/drawing/SeparationColorSpace.h"

using namespace Drawing;

namespace {

using Bytes = std::vector<std::uint8_t>;

SmartPtr<Bitmap> bitmap(
    int width, int height, SmartPtr<ColorSpace> space, Bytes data, int bits = 8, bool inverted = false)
{
    const int components = space->getComponentCount();
    return makeSmart<Bitmap>(
        width, height, components, std::move(space), Core::ByteArray(std::move(data)), bits, inverted);
}

Bytes inverted(Bytes bytes)
{
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(255 - b);
    return bytes;
}

} // namespace

TEST(Bitmap, SizesAreCountedPerRow)
{
    struct Case {
        std::int64_t width, height;
        int components, bits;
        std::uint64_t row, total;
    };
    const Case cases[] = {
        {10, 3, 1, 1, 2, 6}, // 30 bits over the picture would give 4
        {8, 2, 1, 1, 1, 2},
        {3, 1, 1, 4, 2, 2},
        {2, 2, 3, 8, 6, 12},
        {1, 1, 4, 16, 8, 8},
        // 64-bit: no overflow at the largest sides.
        {Bitmap::maxDimension, Bitmap::maxDimension, 4, 16, 8ull << 20, 8ull << 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bitmap::rowSize(c.width, c.components, c.bits), c.row) << c.width << "x" << c.height;
        EXPECT_EQ(Bitmap::dataSize(c.width, c.height, c.components, c.bits), c.total) << c.width << "x" << c.height;
    }
    EXPECT_NO_THROW(bitmap(10, 3, ColorSpace::getDeviceOneBitGray(), Bytes(6), 1));
    EXPECT_THROW(bitmap(10, 3, ColorSpace::getDeviceOneBitGray(), Bytes(5), 1), Core::InvalidArgumentException);
    EXPECT_THROW(
        bitmap(Bitmap::maxDimension + 1, 1, ColorSpace::getDeviceGray(), Bytes(1), 1), Core::InvalidArgumentException);
    EXPECT_THROW(bitmap(1, 1, ColorSpace::getDeviceGray(), Bytes(1), 3), Core::InvalidArgumentException);
    EXPECT_THROW(makeSmart<Bitmap>(1, 1, 3, ColorSpace::getDeviceGray(), Core::ByteArray(3), 8, false),
        Core::InvalidArgumentException);

    const SmartPtr<Image> image =
        Image::fromPixels(10, 3, 1, ColorSpace::getDeviceOneBitGray(), Core::ByteArray(6), true);
    const SmartPtr<Bitmap> fromImage = Bitmap::fromImage(*image, image->getPixelData());
    EXPECT_EQ(fromImage->getBitsPerComponent(), 1);
    EXPECT_TRUE(fromImage->isInverted());
    EXPECT_EQ(fromImage->getDataSize(), 6u);
}

TEST(BitmapConversion, DeviceFormulas)
{
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 51, 102, 153, 0, 0, 0};
    const Bytes cmyk = {0, 255, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 0, 0, 0, 0, 170, 85, 0, 102, 0, 0, 0, 255};
    // ITU-R BT.601 weights: 0.299, 0.587, 0.114.
    const Bytes gray = {76, 150, 29, 255, 93, 0};

    struct Case {
        const char* name;
        SmartPtr<Bitmap> source;
        int target; // 0 gray, 1 RGB, 2 CMYK
        Bytes expected;
    };
    const Case cases[] = {
        {"RGB to gray", bitmap(6, 1, ColorSpace::getDeviceRGB(), rgb), 0, gray},
        {"RGB to CMYK", bitmap(6, 1, ColorSpace::getDeviceRGB(), rgb), 2, cmyk},
        {"CMYK to RGB", bitmap(6, 1, ColorSpace::getDeviceCMYK(), cmyk), 1, rgb},
        {"CMYK to gray", bitmap(6, 1, ColorSpace::getDeviceCMYK(), cmyk), 0, gray},
        // An inverted source (an Adobe CMYK JPEG) converts as its plain counterpart.
        {"inverted CMYK to RGB", bitmap(6, 1, ColorSpace::getDeviceCMYK(), inverted(cmyk), 8, true), 1, rgb},
        {"inverted CMYK to CMYK", bitmap(6, 1, ColorSpace::getDeviceCMYK(), inverted(cmyk), 8, true), 2, cmyk},
        {"gray to RGB", bitmap(2, 1, ColorSpace::getDeviceGray(), {0, 200}), 1, {0, 0, 0, 200, 200, 200}},
        {"gray to CMYK", bitmap(2, 1, ColorSpace::getDeviceGray(), {0, 255}), 2, {0, 0, 0, 255, 0, 0, 0, 0}},
        {"one-bit to RGB", bitmap(3, 1, ColorSpace::getDeviceOneBitGray(), {0xA0}, 1), 1,
            {255, 255, 255, 0, 0, 0, 255, 255, 255}},
        {"16-bit gray", bitmap(2, 1, ColorSpace::getDeviceGray(), {0xFF, 0xFF, 0x80, 0x80}, 16), 0, {255, 128}},
        {"4-bit gray, inverted", bitmap(2, 1, ColorSpace::getDeviceGray(), {0x0F}, 4, true), 0, {255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SmartPtr<Bitmap> out = c.target == 0
            ? BitmapConversionAlgorithms::convertToGrayscale(c.source, BPPDepth::EightBit)
            : c.target == 1 ? BitmapConversionAlgorithms::convertToRGB(c.source)
                            : BitmapConversionAlgorithms::convertToCMYK(c.source);
        EXPECT_EQ(out->getData().vector(), c.expected);
        EXPECT_EQ(out->getBitsPerComponent(), 8);
        EXPECT_FALSE(out->isInverted());
        EXPECT_EQ(out->getColorSpace()->getType(),
            c.target == 0       ? ColorSpaceType::Gray
                : c.target == 1 ? ColorSpaceType::RGB
                                : ColorSpaceType::CMYK);
        EXPECT_EQ(out->getWidth(), c.source->getWidth());
    }
}

TEST(BitmapConversion, AgreesWithTheColourClassesAndRoundTrips)
{
    Bytes rgb;
    for (int i = 0; i < 256; ++i)
        rgb.insert(rgb.end(),
            {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i * 3),
                static_cast<std::uint8_t>(i * 37 % 256)});
    const SmartPtr<Bitmap> source = bitmap(16, 16, ColorSpace::getDeviceRGB(), rgb);
    const SmartPtr<Bitmap> cmyk = BitmapConversionAlgorithms::convertToCMYK(source);
    const SmartPtr<Bitmap> back = BitmapConversionAlgorithms::convertToRGB(cmyk);
    const auto level = [](double unit) { return static_cast<int>(std::lround(unit * 255.0)); };
    for (std::size_t p = 0; p < 256; ++p) {
        SCOPED_TRACE(p);
        const std::uint8_t* in = &rgb[3 * p];
        const std::uint8_t* out = cmyk->getData().data() + 4 * p;
        const CMYKComponents expected = Color::RGBtoCMYK(in[0], in[1], in[2]);
        ASSERT_EQ(out[0], level(expected.c));
        ASSERT_EQ(out[1], level(expected.m));
        ASSERT_EQ(out[2], level(expected.y));
        ASSERT_EQ(out[3], level(expected.k));
        const RGBComponents again = Color::CMYKtoRGB(out[0], out[1], out[2], out[3]);
        ASSERT_EQ(back->getData()[3 * p], again.r);
        ASSERT_EQ(back->getData()[3 * p + 1], again.g);
        ASSERT_EQ(back->getData()[3 * p + 2], again.b);
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(back->getData()[3 * p + c], in[c], 1);
    }
}

TEST(BitmapConversion, PalettesAndOneBitGray)
{
    const auto palette = makeSmart<IndexedColorSpace>(std::vector<SmartPtr<Color>>{
        Color::fromCMYK(0.5, 0, 0, 1), Color::fromCMYK(0, 0, 0, 0), Color::fromCMYK(1, 0, 0, 0)});
    const SmartPtr<Bitmap> indexed = bitmap(4, 1, palette, {2, 0, 1, 2});
    EXPECT_EQ(BitmapConversionAlgorithms::convertToCMYK(indexed)->getData().vector(),
        (Bytes{255, 0, 0, 0, 128, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0}));
    EXPECT_EQ(BitmapConversionAlgorithms::convertToRGB(indexed)->getData().vector(),
        (Bytes{0, 255, 255, 0, 0, 0, 255, 255, 255, 0, 255, 255}));
    // Indices are read unscaled at any depth; one past the palette reads as black.
    const SmartPtr<Bitmap> packed = bitmap(4, 1, palette, {0x93}, 2);
    EXPECT_EQ(BitmapConversionAlgorithms::convertToGrayscale(packed, BPPDepth::EightBit)->getData().vector(),
        (Bytes{179, 255, 0, 0}));

    // One-bit output: white from level 128 up, rows byte-aligned.
    Bytes levels(10 * 2, 0);
    levels[0] = 128;
    levels[9] = 255;
    levels[10] = 127;
    const SmartPtr<Bitmap> oneBit = BitmapConversionAlgorithms::convertToGrayscale(
        bitmap(10, 2, ColorSpace::getDeviceGray(), levels), BPPDepth::OneBit);
    EXPECT_EQ(oneBit->getBitsPerComponent(), 1);
    EXPECT_EQ(oneBit->getColorSpace()->getType(), ColorSpaceType::OneBitGray);
    EXPECT_EQ(oneBit->getData().vector(), (Bytes{0x80, 0x40, 0x00, 0x00}));
}

TEST(BitmapConversion, SixteenBitSamplesRoundToEightBits)
{
    // Two pixels of an inverted RGB image, with row padding the reduction must not read past.
    const SmartPtr<Bitmap> wide =
        bitmap(1, 2, ColorSpace::getDeviceRGB(), {0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0x7F, 0x01, 0x00, 0xFE, 0xFF}, 16, true);
    const SmartPtr<Bitmap> reduced = BitmapConversionAlgorithms::reduceToEightBits(wide);
    EXPECT_EQ(reduced->getBitsPerComponent(), 8);
    EXPECT_TRUE(reduced->isInverted());
    EXPECT_EQ(reduced->getColorSpace(), wide->getColorSpace());
    EXPECT_EQ(reduced->getData().vector(), (Bytes{0x00, 0x00, 0xFF, 0x7F, 0x01, 0xFE}));
    // Other depths are kept as they are.
    const SmartPtr<Bitmap> narrow = bitmap(1, 1, ColorSpace::getDeviceGray(), {0x40}, 8);
    EXPECT_EQ(BitmapConversionAlgorithms::reduceToEightBits(narrow), narrow);
}

TEST(BitmapConversion, RefusesWhatItCannotRead)
{
    EXPECT_THROW(BitmapConversionAlgorithms::convertToRGB(nullptr), Core::NullPointerException);
    EXPECT_THROW(bitmap(1, 1, makeSmart<SeparationColorSpace>(u"Gold"), {0}), Core::InvalidArgumentException);
}
