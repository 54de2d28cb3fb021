#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Bitmap.h"
#include "drawpdf/drawing/Image.h"
#include "drawpdf/drawing/IndexedColorSpace.h"
#include "platform/codec/JPEGImage.h"

using namespace Drawing;
using Drawing::JPEG::JPEGImage;

TEST(JPEGImage, EncodesWhatTheDecoderReadsBack)
{
    struct Case {
        SmartPtr<ColorSpace> space;
        std::vector<std::uint8_t> pixel;
    };
    const Case cases[] = {
        {ColorSpace::getDeviceGray(), {40}},
        {ColorSpace::getDeviceRGB(), {250, 20, 120}},
        {ColorSpace::getDeviceCMYK(), {200, 10, 60, 30}},
    };
    for (const Case& c : cases) {
        const int components = c.space->getComponentCount();
        SCOPED_TRACE(components);
        Core::ByteArray pixels;
        for (int i = 0; i < 24 * 16; ++i)
            pixels.append(c.pixel.data(), c.pixel.size());
        const auto source = makeSmart<Bitmap>(24, 16, components, c.space, pixels, 8, false);
        const Core::ByteArray file = JPEGImage::compress(source, -1);
        ASSERT_GE(file.size(), 4u);
        EXPECT_EQ(file[0], 0xFF);
        EXPECT_EQ(file[1], 0xD8);
        EXPECT_EQ(file[file.size() - 2], 0xFF);
        EXPECT_EQ(file[file.size() - 1], 0xD9);

        const SmartPtr<Image> image = Image::loadFromBuffer(file);
        EXPECT_EQ(image->getSize(), (ImageSize{24, 16}));
        EXPECT_EQ(image->getComponentCount(), components);
        // CMYK goes out without the Adobe marker, so readers take it as it stands.
        EXPECT_FALSE(image->isInverted());
        for (std::size_t i = 0; i < pixels.size(); ++i)
            ASSERT_NEAR(image->getPixelData()[i], pixels[i], 3) << "sample " << i;
    }
}

TEST(JPEGImage, QualityAndRefusals)
{
    Core::ByteArray noise;
    for (int i = 0; i < 32 * 32 * 3; ++i)
        noise.push_back(static_cast<std::uint8_t>((i * 7919) % 251));
    const auto rgb = makeSmart<Bitmap>(32, 32, 3, ColorSpace::getDeviceRGB(), noise, 8, false);
    EXPECT_EQ(JPEGImage::compress(rgb, -1), JPEGImage::compress(rgb, JPEGImage::defaultQuality));
    EXPECT_LT(JPEGImage::compress(rgb, 10).size(), JPEGImage::compress(rgb, 95).size());

    EXPECT_THROW(JPEGImage::compress(rgb, 101), Core::InvalidArgumentException);
    EXPECT_THROW(JPEGImage::compress(rgb, -2), Core::InvalidArgumentException);
    const auto oneBit = makeSmart<Bitmap>(8, 1, 1, ColorSpace::getDeviceOneBitGray(), Core::ByteArray(1), 1, false);
    EXPECT_THROW(JPEGImage::compress(oneBit), Core::InvalidArgumentException);
    const auto deep = makeSmart<Bitmap>(1, 1, 1, ColorSpace::getDeviceGray(), Core::ByteArray(2), 16, false);
    EXPECT_THROW(JPEGImage::compress(deep), Core::InvalidArgumentException);
    const auto indexed = makeSmart<Bitmap>(1, 1, 1,
        makeSmart<IndexedColorSpace>(std::vector<SmartPtr<Color>>{Color::fromGray(1)}), Core::ByteArray(1), 8, false);
    EXPECT_THROW(JPEGImage::compress(indexed), Core::InvalidArgumentException);
}
