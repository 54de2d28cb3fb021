#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/ImageFiles.h"
#include "support/TempPdf.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Bitmap.h"
#include "drawpdf/drawing/CIERGBColorSpace.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/Image.h"
#include "drawpdf/drawing/IndexedColorSpace.h"
#include "drawpdf/drawing/SeparationColorSpace.h"
#include "platform/codec/DefaultProfiles.h"

using namespace Drawing;
using drawpdf::test::JpegFile;
using drawpdf::test::PngFile;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const Core::ByteArray& bytes)
{
    return bytes.vector();
}

// Writes the file and reads it back through Image, as a host does.
SmartPtr<Image> loadThroughFile(const Core::ByteArray& bytes, const char* suffix)
{
    drawpdf::test::ScratchDir dir;
    const auto path = dir.path() / (std::string("picture") + suffix);
    drawpdf::test::writeFile(path, bytes);
    return Image::loadFromFile(path.string());
}

std::string detailOf(const std::function<void()>& make)
{
    try {
        make();
    } catch (const Core::Exception& error) {
        return error.getDetail().toUtf8();
    }
    return "(nothing thrown)";
}

} // namespace

TEST(ImagePng, DecodesEveryColourType)
{
    struct Case {
        const char* name;
        PngFile file;
        ColorSpaceType type;
        int bits;
        Bytes pixels;
        Bytes alpha;
    };
    const Case cases[] = {
        {"gray 8-bit", PngFile(3, 2, 8, PNG_COLOR_TYPE_GRAY, {0, 128, 255, 1, 2, 3}), ColorSpaceType::Gray, 8,
            {0, 128, 255, 1, 2, 3}, {}},
        // Rows are byte-aligned: 10 pixels take 2 bytes a row, 6 for 3 rows.
        {"gray 1-bit", PngFile(10, 3, 1, PNG_COLOR_TYPE_GRAY, {0xA5, 0xC0, 0xFF, 0x40, 0x00, 0x80}),
            ColorSpaceType::OneBitGray, 1, {0xA5, 0xC0, 0xFF, 0x40, 0x00, 0x80}, {}},
        {"gray 4-bit expanded", PngFile(2, 1, 4, PNG_COLOR_TYPE_GRAY, {0xF1}), ColorSpaceType::Gray, 8, {255, 17}, {}},
        {"RGB", PngFile(2, 1, 8, PNG_COLOR_TYPE_RGB, {1, 2, 3, 4, 5, 6}), ColorSpaceType::RGB, 8, {1, 2, 3, 4, 5, 6},
            {}},
        {"RGBA", PngFile(2, 1, 8, PNG_COLOR_TYPE_RGBA, {1, 2, 3, 10, 4, 5, 6, 255}), ColorSpaceType::RGB, 8,
            {1, 2, 3, 4, 5, 6}, {10, 255}},
        {"gray alpha", PngFile(2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, {7, 0, 9, 200}), ColorSpaceType::Gray, 8, {7, 9},
            {0, 200}},
        {"gray with tRNS", PngFile(3, 1, 8, PNG_COLOR_TYPE_GRAY, {5, 6, 5}).withTransparentGray(5),
            ColorSpaceType::Gray, 8, {5, 6, 5}, {0, 255, 0}},
        {"opaque alpha dropped", PngFile(2, 1, 8, PNG_COLOR_TYPE_RGBA, {1, 2, 3, 255, 4, 5, 6, 255}),
            ColorSpaceType::RGB, 8, {1, 2, 3, 4, 5, 6}, {}},
        // 16-bit samples v * 257 scale to exactly v.
        {"RGB 16-bit", PngFile(1, 1, 16, PNG_COLOR_TYPE_RGB, {0x12, 0x12, 0xFF, 0xFF, 0x00, 0x00}), ColorSpaceType::RGB,
            8, {0x12, 0xFF, 0x00}, {}},
        {"palette 2-bit with tRNS",
            PngFile(4, 1, 2, PNG_COLOR_TYPE_PALETTE, {0x1B})
                .withPalette({255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}, {0, 128}),
            ColorSpaceType::Indexed, 8, {0, 1, 2, 3}, {0, 128, 255, 255}},
        {"palette without tRNS", PngFile(2, 1, 8, PNG_COLOR_TYPE_PALETTE, {1, 0}).withPalette({10, 20, 30, 40, 50, 60}),
            ColorSpaceType::Indexed, 8, {1, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SmartPtr<Image> image = loadThroughFile(drawpdf::test::writePng(c.file), ".png");
        EXPECT_EQ(image->getFormat(), ImageFormat::PNG);
        EXPECT_EQ(image->getSize(), (ImageSize{c.file.width, c.file.height}));
        EXPECT_EQ(image->getColorSpaceType(), c.type);
        EXPECT_EQ(image->getBitsPerComponent(), c.bits);
        EXPECT_EQ(bytesOf(image->getPixelData()), c.pixels);
        EXPECT_EQ(image->getPixelDataSize(), c.pixels.size());
        EXPECT_EQ(image->hasAlpha(), !c.alpha.empty());
        EXPECT_EQ(bytesOf(image->getAlphaData()), c.alpha);
        if (!c.alpha.empty()) {
            EXPECT_EQ(image->getAlphaSize(), image->getSize());
            EXPECT_EQ(image->getAlphaBitsPerComponent(), 8);
        }
        EXPECT_FALSE(image->isInverted());
        EXPECT_FALSE(image->hasSourceJpeg());
        EXPECT_TRUE(image->getBytes().empty());
    }
}

TEST(ImagePng, PaletteColours)
{
    const SmartPtr<Image> indexed = Image::loadFromBuffer(drawpdf::test::writePng(
        PngFile(2, 1, 8, PNG_COLOR_TYPE_PALETTE, {1, 0}).withPalette({10, 20, 30, 40, 50, 60})));
    const auto palette = indexed->getPalette();
    ASSERT_EQ(palette.size(), 2u);
    const auto second = palette[1].cast<RGBColor>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getComponents(), (RGBComponents{40, 50, 60}));
    EXPECT_EQ(indexed->getComponentCount(), 1);
}

TEST(ImagePng, InterlacedGivesTheSameRows)
{
    // 9 x 9 touches all seven Adam7 passes.
    PngFile file = PngFile(9, 9, 8, PNG_COLOR_TYPE_RGB).interlace();
    for (int i = 0; i < 9 * 9 * 3; ++i)
        file.rows.push_back(static_cast<std::uint8_t>(i * 7));
    const SmartPtr<Image> image = loadThroughFile(drawpdf::test::writePng(file), ".png");
    EXPECT_EQ(bytesOf(image->getPixelData()), file.rows);
}

TEST(ImagePng, EmbeddedProfileMakesAnICCBasedImage)
{
    const Core::ByteArray& profile = Core::DefaultProfiles::adobeRGB1998();
    const PngFile file = PngFile(2, 1, 8, PNG_COLOR_TYPE_RGB, {1, 2, 3, 4, 5, 6}).withProfile(profile);
    const SmartPtr<Image> image = loadThroughFile(drawpdf::test::writePng(file), ".png");
    ASSERT_EQ(image->getColorSpaceType(), ColorSpaceType::ICCBased);
    EXPECT_EQ(image->getComponentCount(), 3);
    const SmartPtr<ICCColorSpace> icc = image->getICCProfile();
    ASSERT_TRUE(icc);
    EXPECT_EQ(icc->getData(), profile);
    EXPECT_EQ(icc->getSignature(), ColorSpaceSignature::RGB);
    EXPECT_EQ(icc.get(), image->getColorSpace().get());

    // On a palette image the profile describes the palette colours.
    const PngFile indexed =
        PngFile(2, 1, 8, PNG_COLOR_TYPE_PALETTE, {0, 1}).withPalette({255, 0, 0, 0, 0, 255}).withProfile(profile);
    const SmartPtr<Image> paletted = Image::loadFromBuffer(drawpdf::test::writePng(indexed));
    ASSERT_EQ(paletted->getColorSpaceType(), ColorSpaceType::Indexed);
    ASSERT_TRUE(paletted->getICCProfile());
    EXPECT_EQ(paletted->getICCProfile()->getHashKey(), icc->getHashKey());
    const auto entry = paletted->getPalette()[1].cast<ICCColor>();
    ASSERT_TRUE(entry);
    EXPECT_FLOAT_EQ(entry->getColor(2), 1.0f);
    EXPECT_EQ(entry->toRGB()->getComponents(), (RGBComponents{0, 0, 255}));
}

TEST(ImageJpeg, ReadsGrayRGBAndCMYK)
{
    struct Case {
        const char* name;
        int components;
        bool adobe;
        Bytes sample; // one pixel, repeated over 8 x 8
        ColorSpaceType type;
        bool inverted;
    };
    const Case cases[] = {
        {"gray", 1, false, {90}, ColorSpaceType::Gray, false},
        {"RGB", 3, false, {200, 40, 90}, ColorSpaceType::RGB, false},
        {"CMYK", 4, false, {10, 200, 30, 60}, ColorSpaceType::CMYK, false},
        {"Adobe CMYK", 4, true, {245, 55, 225, 195}, ColorSpaceType::CMYK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JpegFile file = JpegFile(8, 8, c.components).withAdobeMarker(c.adobe);
        for (int i = 0; i < 64; ++i)
            file.pixels.insert(file.pixels.end(), c.sample.begin(), c.sample.end());
        const Core::ByteArray bytes = drawpdf::test::writeJpeg(file);
        const SmartPtr<Image> image = loadThroughFile(bytes, ".jpg");

        EXPECT_EQ(image->getFormat(), ImageFormat::JPEG);
        EXPECT_EQ(image->getSize(), (ImageSize{8, 8}));
        EXPECT_EQ(image->getColorSpaceType(), c.type);
        EXPECT_EQ(image->getComponentCount(), c.components);
        EXPECT_EQ(image->getBitsPerComponent(), 8);
        EXPECT_EQ(image->isInverted(), c.inverted);
        EXPECT_FALSE(image->hasAlpha());
        EXPECT_TRUE(image->hasSourceJpeg());
        EXPECT_EQ(image->getBytes(), bytes);

        const Core::ByteArray& pixels = image->getPixelData();
        ASSERT_EQ(pixels.size(), 64u * static_cast<std::size_t>(c.components));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            ASSERT_NEAR(pixels[i], c.sample[i % c.sample.size()], 3) << "sample " << i;
    }
}

TEST(ImageJpeg, PassThroughReadsOnlyTheHeader)
{
    const JpegFile file = JpegFile(16, 8, 3, Bytes(16 * 8 * 3, 77)).withProfile(Core::DefaultProfiles::adobeRGB1998());
    const Core::ByteArray bytes = drawpdf::test::writeJpeg(file);
    const SmartPtr<Image> image = Image::loadFromBuffer(bytes);

    // Everything a pass-through embedding asks for, without decoding the scans.
    EXPECT_FALSE(image->getHashKey().empty());
    EXPECT_EQ(image->getSize(), (ImageSize{16, 8}));
    EXPECT_EQ(image->getColorSpaceType(), ColorSpaceType::ICCBased);
    EXPECT_EQ(image->getICCProfile()->getData(), file.iccProfile);
    EXPECT_EQ(image->getBytes(), bytes);
    EXPECT_FALSE(image->isPixelDataLoaded());

    EXPECT_EQ(image->getPixelData().size(), 16u * 8u * 3u);
    EXPECT_TRUE(image->isPixelDataLoaded());
    EXPECT_NEAR(image->getPixelData()[100], 77, 2);
}

TEST(ImageJpeg, FileCutShortIsRefused)
{
    Bytes noise(64 * 64);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    Core::ByteArray bytes = drawpdf::test::writeJpeg(JpegFile(64, 64, 1, noise));
    // Cut inside the scan: embedded as it is, readers would draw garbage from it.
    bytes.resize(bytes.size() / 2);
    EXPECT_THROW(Image::loadFromBuffer(bytes), Core::InvalidArgumentException);
}

TEST(ImageRaw, PixelsAreKeptAsHandedIn)
{
    const Core::ByteArray pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const SmartPtr<Image> image = Image::fromPixels(2, 2, 8, ColorSpace::getDeviceRGB(), pixels);
    EXPECT_EQ(image->getFormat(), ImageFormat::Raw);
    EXPECT_EQ(image->getPixelData(), pixels);
    EXPECT_EQ(image->getRowSize(), 6u);
    EXPECT_FALSE(image->hasAlpha());
    EXPECT_EQ(image->getAlphaSize(), ImageSize{});

    // Short data are the document's to pad, so they are taken.
    EXPECT_EQ(Image::fromPixels(2, 2, 8, ColorSpace::getDeviceRGB(), Core::ByteArray{1, 2})->getPixelData().size(), 2u);

    const SmartPtr<Image> masked = Image::fromPixels(10, 3, 1, ColorSpace::getDeviceOneBitGray(), Core::ByteArray(6),
        AlphaChannel{Core::ByteArray(std::vector<std::uint8_t>(30, 7)), 8, true}, true);
    EXPECT_TRUE(masked->hasAlpha());
    EXPECT_TRUE(masked->isAlphaInverted());
    EXPECT_TRUE(masked->isInverted());
    EXPECT_EQ(masked->getAlphaSize(), (ImageSize{10, 3}));
    EXPECT_EQ(masked->getPixelDataSize(), 6u);
}

// A host's own image class answers the virtual queries; the helpers go through them.
TEST(ImageRaw, SubclassAnswersTheQueries)
{
    class HostImage : public Image {
    public:
        ImageSize getSize() const override { return {10, 3}; }
        int getBitsPerComponent() const override { return 1; }
        SmartPtr<ColorSpace> getColorSpace() const override { return ColorSpace::getDeviceOneBitGray(); }
        const Core::ByteArray& getPixelData() const override { return pixels_; }

    private:
        Core::ByteArray pixels_ = Core::ByteArray(6);
    };
    const HostImage image;
    EXPECT_EQ(image.getPixelDataSize(), 6u);
    EXPECT_EQ(image.getColorSpaceType(), ColorSpaceType::OneBitGray);
    // Without a key of the subclass's own, no two such images share a resource.
    EXPECT_NE(image.getHashKey(), HostImage().getHashKey());
    const SmartPtr<Bitmap> bitmap = Bitmap::fromImage(image, image.getPixelData());
    EXPECT_EQ(bitmap->getWidth(), 10);
    EXPECT_EQ(bitmap->getBitsPerComponent(), 1);
}

TEST(ImageHashKey, FollowsContentAndFormat)
{
    const auto rgb = [](std::uint8_t last) {
        return Image::fromPixels(1, 2, 8, ColorSpace::getDeviceRGB(), Core::ByteArray{1, 2, 3, 4, 5, last});
    };
    const Core::String key = rgb(6)->getHashKey();
    EXPECT_EQ(key, rgb(6)->getHashKey());
    EXPECT_NE(key, rgb(7)->getHashKey());
    // The same bytes in another shape, space or inversion are another image.
    EXPECT_NE(
        key, Image::fromPixels(2, 1, 8, ColorSpace::getDeviceRGB(), Core::ByteArray{1, 2, 3, 4, 5, 6})->getHashKey());
    EXPECT_NE(key,
        Image::fromPixels(1, 2, 8, makeSmart<CIERGBColorSpace>(), Core::ByteArray{1, 2, 3, 4, 5, 6})->getHashKey());
    EXPECT_NE(key,
        Image::fromPixels(1, 2, 8, ColorSpace::getDeviceRGB(), Core::ByteArray{1, 2, 3, 4, 5, 6}, true)->getHashKey());
    const auto palette = [](std::uint8_t red) {
        return makeSmart<IndexedColorSpace>(std::vector<SmartPtr<Color>>{Color::fromRGB(red, 0, 0)});
    };
    EXPECT_NE(Image::fromPixels(1, 1, 8, palette(1), Core::ByteArray{0})->getHashKey(),
        Image::fromPixels(1, 1, 8, palette(2), Core::ByteArray{0})->getHashKey());

    // A document appends a variant number; the key ends in a non-digit so that cannot collide.
    EXPECT_EQ(key.subString(0, 6), Core::String(u"Image|"));
    EXPECT_EQ(key[key.length() - 1], u'|');

    // A PNG and raw pixels with the same content are the same image.
    const SmartPtr<Image> png =
        Image::loadFromBuffer(drawpdf::test::writePng(PngFile(1, 2, 8, PNG_COLOR_TYPE_RGB, {1, 2, 3, 4, 5, 6})));
    EXPECT_EQ(png->getHashKey(), key);
}

TEST(ImageRefusal, BadInputIsRefusedWhenTheImageIsMade)
{
    std::vector<SmartPtr<Color>> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(Color::fromGray(static_cast<std::uint8_t>(i)));
    const auto indexed = [](std::vector<SmartPtr<Color>> palette) {
        return Image::fromPixels(1, 1, 8, makeSmart<IndexedColorSpace>(std::move(palette)), Core::ByteArray{0});
    };
    Core::ByteArray truncatedPng = drawpdf::test::writePng(PngFile(4, 4, 8, PNG_COLOR_TYPE_GRAY, Bytes(16, 3)));
    truncatedPng.resize(40);

    struct Case {
        const char* name;
        std::function<void()> make;
        const char* detail;
    };
    const Case cases[] = {
        {"neither PNG nor JPEG", [] { Image::loadFromBuffer(Core::ByteArray::fromString("GIF89a....")); },
            "neither PNG nor JPEG"},
        {"truncated PNG", [&] { Image::loadFromBuffer(truncatedPng); }, "PNG image cannot be read"},
        {"JPEG without frame",
            [] {
                Image::loadFromBuffer(Core::ByteArray{0xFF, 0xD8, 0xFF, 0xD9});
            },
            "JPEG image cannot be read"},
        {"palette of 300", [&] { indexed(many); }, "more than 256"},
        {"empty palette", [&] { indexed({}); }, "empty"},
        {"mixed palette",
            [&] {
                indexed({Color::fromRGB(1, 2, 3), Color::fromGray(4)});
            },
            "mixes"},
        {"separation", [] { Image::fromPixels(1, 1, 8, makeSmart<SeparationColorSpace>(u"Gold"), Core::ByteArray{0}); },
            "not supported"},
        {"no colour space", [] { Image::fromPixels(1, 1, 8, nullptr, Core::ByteArray{0}); }, "needs a colour space"},
        {"zero width", [] { Image::fromPixels(0, 1, 8, ColorSpace::getDeviceGray(), Core::ByteArray{0}); }, "width"},
        {"bits", [] { Image::fromPixels(1, 1, 3, ColorSpace::getDeviceGray(), Core::ByteArray{0}); }, "bits"},
        {"short alpha",
            [] {
                Image::fromPixels(
                    2, 2, 8, ColorSpace::getDeviceGray(), Core::ByteArray(4), AlphaChannel{Core::ByteArray(3)});
            },
            "alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.make(), Core::InvalidArgumentException);
        EXPECT_NE(detailOf(c.make).find(c.detail), std::string::npos) << detailOf(c.make);
    }

    EXPECT_THROW(Image::loadFromFile(std::string("/nonexistent/picture.png")), Core::IOException);

    // A FIFO would block for ever, a device never end: only regular files are read.
    drawpdf::test::ScratchDir dir;
    const std::string fifo = (dir.path() / "picture.png").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir.path().string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        try {
            Image::loadFromFile(path);
            ADD_FAILURE() << "the file was read";
        } catch (const Core::IOException& error) {
            EXPECT_EQ(error.getMessageNumber(), 24077);
        }
    }
}
