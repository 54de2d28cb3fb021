// Image resources one by one: what construction decides and the bytes the writer frames them with.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "support/ImageFiles.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/Image.h"
#include "drawpdf/drawing/IndexedColorSpace.h"
#include "platform/codec/ByteArrayZipper.h"
#include "platform/codec/DefaultProfiles.h"
#include "resources/PDFAlphaResource.h"
#include "resources/PDFImageResource.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::Image;

struct LogCapture {
    LogCapture()
    {
        Core::Log::setSink([this](Core::Log::Level level, const Core::String& text) {
            if (level == Core::Log::Level::Warning)
                warnings.push_back(text.toUtf8());
            else if (level == Core::Log::Level::Trace)
                traces.push_back(text.toUtf8());
        });
    }
    ~LogCapture() { Core::Log::setSink({}); }
    bool warned(int number) const
    {
        const std::string text = Core::String::formatS(number).toUtf8();
        return std::find(warnings.begin(), warnings.end(), text) != warnings.end();
    }
    std::vector<std::string> warnings;
    std::vector<std::string> traces;
};

// A trailer writing into memory, with the settings of one case.
struct Writer {
    explicit Writer(int standard = PlainPDF, bool grayscale = false, const char* compression = "Flate")
    {
        PDFSettings settings;
        settings.standard = standard;
        settings.grayscaleImages = grayscale;
        settings.imageCompression = Core::String::fromAscii(compression);
        settings.compressStreams = false;
        sink = makeSmart<Core::IO::MemoryStream>();
        out = makeSmart<PDFStream>(sink);
        trailer = makeSmart<PDFTrailer>(settings, Core::DateTime(2011, 3, 7, 14, 5, 9), out);
    }
    SmartPtr<PDFImageResource> make(const SmartPtr<Image>& image, int variant = 0)
    {
        return makeSmart<PDFImageResource>(trailer.get(), image, variant);
    }
    std::string write(const SmartPtr<PDFImageResource>& image)
    {
        const std::size_t before = sink->bytes().size();
        image->write(out);
        return std::string(sink->bytes().begin() + static_cast<std::ptrdiff_t>(before), sink->bytes().end());
    }

    SmartPtr<Core::IO::MemoryStream> sink;
    SmartPtr<PDFStream> out;
    SmartPtr<PDFTrailer> trailer;
};

// The dictionary entries of the first object written, from "/ColorSpace" to before "/Length".
std::string colourEntries(const std::string& written)
{
    const std::size_t start = written.find("/ColorSpace");
    return written.substr(start, written.find("/Length") - start);
}

// The data of the stream object numbered n.
std::string streamData(const std::string& written, int number)
{
    const std::size_t object = written.find(std::to_string(number) + " 0 obj\n");
    const std::size_t start = written.find("stream\r\n", object) + 8;
    return written.substr(start, written.find("\r\nendstream", start) - start);
}

// An image class of a host, answering the queries itself.
class HostImage : public Image {
public:
    HostImage(SmartPtr<Drawing::ColorSpace> space, int bits, Core::ByteArray pixels, int width = 2, int height = 2)
        : space_(std::move(space)), bits_(bits), pixels_(std::move(pixels)), width_(width), height_(height)
    {
    }
    const Core::String& getHashKey() const override { return key_; }
    const Core::ByteArray& getPixelData() const override { return pixels_; }
    Drawing::ImageSize getSize() const override { return {width_, height_}; }
    int getBitsPerComponent() const override { return bits_; }
    SmartPtr<Drawing::ColorSpace> getColorSpace() const override { return space_; }

private:
    Core::String key_ = u"host";
    SmartPtr<Drawing::ColorSpace> space_;
    int bits_;
    Core::ByteArray pixels_;
    int width_;
    int height_;
};

SmartPtr<Image> rgb2x2(bool inverted = false)
{
    return Image::fromPixels(2, 2, 8, Drawing::ColorSpace::getDeviceRGB(),
                             Core::ByteArray(std::vector<std::uint8_t>(12, 0x40)), inverted);
}

SmartPtr<Image> indexed(std::vector<SmartPtr<Drawing::Color>> palette, int bits = 8)
{
    return Image::fromPixels(2, 1, bits, makeSmart<Drawing::IndexedColorSpace>(std::move(palette)),
                             Core::ByteArray{0, 1});
}

std::vector<SmartPtr<Drawing::Color>> grays(std::initializer_list<int> levels)
{
    std::vector<SmartPtr<Drawing::Color>> palette;
    for (const int level : levels)
        palette.push_back(Drawing::Color::fromGray(static_cast<std::uint8_t>(level)));
    return palette;
}

TEST(ImageXObject, ImageDictionaryFramesTheSamples)
{
    Writer w;
    const SmartPtr<PDFImageResource> image =
        w.make(Image::fromPixels(3, 2, 8, Drawing::ColorSpace::getDeviceGray(), Core::ByteArray{1, 2, 3, 4, 5, 6}));
    const int n = image->getObjectNumber();
    const std::string written = w.write(image);
    const std::string compressed =
        std::string(Core::ByteArrayZipper::compress(Core::ByteArray{1, 2, 3, 4, 5, 6}).view());
    EXPECT_EQ(written, std::to_string(n) +
                           " 0 obj\n<<\n/Type /XObject\r/Subtype /Image\r/Width 3\r/Height 2\r/ColorSpace /DeviceGray\n"
                           "/Decode [0 1]\n/BitsPerComponent 8\r/Length " +
                           std::to_string(compressed.size()) + "\n/Filter [/FlateDecode]\n>>\nstream\r\n" + compressed +
                           "\r\nendstream\nendobj\n");
    // Written once: the samples are gone, and a second call writes nothing.
    EXPECT_TRUE(image->isWritten());
    EXPECT_EQ(w.write(image), "");
}

TEST(ImageXObject, ColourSpaceEntries)
{
    const SmartPtr<Drawing::ICCColorSpace> adobe =
        makeSmart<Drawing::ICCColorSpace>(Core::DefaultProfiles::adobeRGB1998());
    const SmartPtr<Drawing::CIERGBColorSpace> calibrated = makeSmart<Drawing::CIERGBColorSpace>();
    const Core::ByteArray invertedJpeg =
        writeJpeg(JpegFile(8, 8, 4, std::vector<std::uint8_t>(256, 90)).withAdobeMarker().withProfile(cmykProfile()));
    struct Case {
        const char* name;
        std::function<SmartPtr<Image>()> image;
        bool grayscale;
        // {n} is the image's object number, {p} the palette stream's, {s} the first object after it.
        std::string entries;
    };
    const Case cases[] = {
        {"RGB", [] { return rgb2x2(); }, false, "/ColorSpace /DeviceRGB\n/Decode [0 1 0 1 0 1]\n/BitsPerComponent 8\r"},
        {"inverted CMYK",
         [] { return Image::fromPixels(1, 1, 8, Drawing::ColorSpace::getDeviceCMYK(), Core::ByteArray(4), true); },
         false, "/ColorSpace /DeviceCMYK\n/Decode [1 0 1 0 1 0 1 0]\n/BitsPerComponent 8\r"},
        {"one-bit gray",
         [] { return Image::fromPixels(10, 3, 1, Drawing::ColorSpace::getDeviceOneBitGray(), Core::ByteArray(6)); },
         false, "/ColorSpace /DeviceGray\n/Decode [0 1]\n/BitsPerComponent 1\r"},
        {"one-bit gray as grayscale",
         [] { return Image::fromPixels(10, 3, 1, Drawing::ColorSpace::getDeviceOneBitGray(), Core::ByteArray(6)); },
         true, "/ColorSpace /DeviceGray\r/Decode [0 1]\r/BitsPerComponent 8\r"},
        {"inverted CMYK as grayscale",
         [] { return Image::fromPixels(1, 1, 8, Drawing::ColorSpace::getDeviceCMYK(), Core::ByteArray(4), true); },
         true, "/ColorSpace /DeviceGray\r/Decode [0 1]\r/BitsPerComponent 8\r"},
        {"calibrated RGB", [&] { return Image::fromPixels(1, 1, 8, calibrated, Core::ByteArray(3)); }, false,
         "/ColorSpace {s} 0 R\n/BitsPerComponent 8\r"},
        {"ICC RGB", [&] { return Image::fromPixels(1, 1, 16, adobe, Core::ByteArray(6)); }, false,
         "/ColorSpace {s+1} 0 R \n/BitsPerComponent 8\r"},
        {"inverted CMYK JPEG with a profile", [&] { return Image::loadFromBuffer(invertedJpeg); }, false,
         "/ColorSpace {s+1} 0 R \n/Decode [1 0 1 0 1 0 1 0]\n/BitsPerComponent 8\r"},
        {"gray palette",
         [] {
             return indexed(grays({0, 128, 255}));
         },
         false, "/ColorSpace [/Indexed /DeviceGray 2 {s} 0 R]\r/BitsPerComponent 8\r"},
        {"CMYK palette",
         [] {
             return indexed({Drawing::Color::fromCMYK(0.5, 0, 0, 1), Drawing::Color::fromCMYK(0, 1, 0, 0)}, 1);
         },
         false, "/ColorSpace [/Indexed /DeviceCMYK 1 {s} 0 R]\r/BitsPerComponent 1\r"},
        {"calibrated palette",
         [&] {
             return indexed(
                 {makeSmart<Drawing::RGBColor>(std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}, calibrated),
                  makeSmart<Drawing::RGBColor>(std::uint8_t{4}, std::uint8_t{5}, std::uint8_t{6}, calibrated)});
         },
         false, "/ColorSpace [/Indexed {s+1} 0 R 1 {s} 0 R]\r/BitsPerComponent 8\r"},
        {"ICC palette",
         [&] {
             return indexed({makeSmart<Drawing::ICCColor>(adobe, std::initializer_list<float>{1, 0, 0.5f}),
                             makeSmart<Drawing::ICCColor>(adobe, std::initializer_list<float>{0, 1, 0})});
         },
         false, "/ColorSpace [/Indexed {s+2} 0 R 1 {s} 0 R]\r/BitsPerComponent 8\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer w(PlainPDF, c.grayscale);
        const SmartPtr<PDFImageResource> image = w.make(c.image());
        const int next = w.trailer->getLastObjectNumber() + 1;
        std::string expected = c.entries;
        for (const auto& [mark, value] :
             {std::pair<std::string, int>{"{s}", next}, {"{s+1}", next + 1}, {"{s+2}", next + 2}}) {
            const std::size_t at = expected.find(mark);
            if (at != std::string::npos)
                expected.replace(at, mark.size(), std::to_string(value));
        }
        const std::string written = w.write(image);
        EXPECT_EQ(colourEntries(written), expected);
        // Every object the entry refers to follows the image.
        EXPECT_EQ(w.trailer->getLastObjectNumber() >= next, expected.find(" 0 R") != std::string::npos);
        for (int number = image->getObjectNumber(); number <= w.trailer->getLastObjectNumber(); ++number)
            EXPECT_TRUE(w.trailer->hasObjectOffset(number)) << number;
    }
}

TEST(ImageXObject, PalettesAndTheirObjects)
{
    Writer w;
    std::vector<SmartPtr<Drawing::Color>> many;
    for (int i = 0; i < 256; ++i)
        many.push_back(Drawing::Color::fromRGB(static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i)));
    const SmartPtr<PDFImageResource> large = w.make(indexed(many));
    const int p = w.trailer->getLastObjectNumber() + 1;
    std::string written = w.write(large);
    const std::string entry = "/ColorSpace [/Indexed /DeviceRGB 255 " + std::to_string(p) + " 0 R]\r";
    EXPECT_EQ(colourEntries(written).substr(0, entry.size()), entry);
    EXPECT_EQ(streamData(written, p).size(), 768u);
    EXPECT_EQ(streamData(written, p).substr(3, 3), std::string("\x01\x00\xFE", 3));

    const SmartPtr<PDFImageResource> gray = w.make(indexed(grays({0, 128, 255})));
    written = w.write(gray);
    EXPECT_EQ(streamData(written, w.trailer->getLastObjectNumber()), std::string("\x00\x80\xFF", 3));

    const SmartPtr<PDFImageResource> cmyk =
        w.make(indexed({Drawing::Color::fromCMYK(0.5, 0, 0, 1), Drawing::Color::fromCMYK(0, 1, 0.2, 0)}));
    written = w.write(cmyk);
    EXPECT_EQ(streamData(written, w.trailer->getLastObjectNumber()),
              std::string("\x7F\x00\x00\xFF\x00\xFF\x33\x00", 8));

    // A calibrated space is written as its own object, numbers as the host gave them.
    const SmartPtr<Drawing::CIERGBColorSpace> space = makeSmart<Drawing::CIERGBColorSpace>(
        std::array<float, 3>{0.9505f, 1, 1.089f}, std::array<float, 3>{0, 0, 0}, std::array<float, 3>{1.8f, 1.8f, 1.8f},
        std::array<float, 9>{0.4497f, 0.2446f, 0.0252f, 0.3163f, 0.672f, 0.1412f, 0.1846f, 0.0833f, 0.9227f});
    const SmartPtr<PDFImageResource> calibrated = w.make(Image::fromPixels(1, 1, 8, space, Core::ByteArray(3)));
    written = w.write(calibrated);
    const int c = w.trailer->getLastObjectNumber();
    EXPECT_EQ(written.substr(written.find(std::to_string(c) + " 0 obj\n")),
              std::to_string(c) +
                  " 0 obj\n[ /CalRGB\n<<\n/WhitePoint [0.951 1 1.089]\n/BlackPoint [0 0 0]\n/Gamma [1.8 1.8 1.8]\n"
                  "/Matrix [0.45 0.245 0.025 0.316 0.672 0.141 0.185 0.083 0.923]\n>>\n]\nendobj\n");
}

TEST(ImageXObject, SoftMaskFollowsItsImage)
{
    const SmartPtr<Image> image = Image::fromPixels(2, 1, 8, Drawing::ColorSpace::getDeviceRGB(),
                                                    Core::ByteArray(std::vector<std::uint8_t>(6, 9)),
                                                    Drawing::AlphaChannel{Core::ByteArray{0x00, 0xFF}, 8, true});
    for (const char* compression : {"Flate", "JPEG"}) {
        SCOPED_TRACE(compression);
        Writer w(PlainPDF, false, compression);
        const SmartPtr<PDFImageResource> resource = w.make(image);
        const int n = resource->getObjectNumber();
        ASSERT_TRUE(resource->getSoftMask());
        EXPECT_EQ(resource->getSoftMask()->getObjectNumber(), n + 1);
        const std::string written = w.write(resource);
        EXPECT_NE(written.find("/BitsPerComponent 8\r/SMask " + std::to_string(n + 1) + " 0 R\n/Length"),
                  std::string::npos);
        const std::string mask = written.substr(written.find(std::to_string(n + 1) + " 0 obj\n"));
        EXPECT_NE(mask.find("/Width 2\r/Height 1\r/ColorSpace /DeviceGray\n/Decode [1 0]\n/BitsPerComponent 8\r"),
                  std::string::npos);
        EXPECT_EQ(mask.find("/SMask"), std::string::npos);
        const bool jpeg = std::string(compression) == "JPEG";
        EXPECT_NE(mask.find(jpeg ? "/Filter [/DCTDecode]\n" : "/Filter [/FlateDecode]\n"), std::string::npos);
        EXPECT_EQ(resource->getSoftMask(), nullptr);
    }

    // Under PDF/A and PDF/X the transparency goes, with a warning.
    for (const int standard : {PDFA1b, PDFX1a}) {
        LogCapture log;
        Writer w(standard);
        const SmartPtr<PDFImageResource> resource = w.make(image);
        EXPECT_EQ(resource->getSoftMask(), nullptr);
        EXPECT_TRUE(log.warned(24016));
        EXPECT_EQ(w.write(resource).find("/SMask"), std::string::npos);
    }
}

TEST(ImageXObject, ConstructionDecides)
{
    const Core::ByteArray rgbJpeg = writeJpeg(JpegFile(8, 8, 3, std::vector<std::uint8_t>(192, 120)));
    const Core::ByteArray cmykJpeg =
        writeJpeg(JpegFile(8, 8, 4, std::vector<std::uint8_t>(256, 120)).withAdobeMarker());
    const SmartPtr<Image> indexed4 =
        Image::fromPixels(2, 1, 4, makeSmart<Drawing::IndexedColorSpace>(grays({0, 255})), Core::ByteArray{0x10});
    const SmartPtr<Image> rgb16 = Image::fromPixels(1, 1, 16, Drawing::ColorSpace::getDeviceRGB(), Core::ByteArray(6));
    struct Case {
        const char* name;
        SmartPtr<Image> image;
        int standard;
        bool grayscale;
        const char* compression;
        ImageCompression result;
        Drawing::ColorSpaceType type;
        int bits;
        bool inverted;
        int warning; // 0: none
        bool decoded;
    };
    using T = Drawing::ColorSpaceType;
    using C = ImageCompression;
    const Case cases[] = {
        {"RGB JPEG, Flate asked", Image::loadFromBuffer(rgbJpeg), PlainPDF, false, "Flate", C::SourceJpeg, T::RGB, 8,
         false, 0, false},
        {"RGB JPEG as grayscale", Image::loadFromBuffer(rgbJpeg), PlainPDF, true, "JPEG", C::Flate, T::Gray, 8, false,
         0, true},
        {"RGB JPEG under PDF/X", Image::loadFromBuffer(rgbJpeg), PDFX1a, false, "JPEG", C::JpegEncoded, T::CMYK, 8,
         false, 24013, true},
        {"inverted CMYK JPEG under PDF/X", Image::loadFromBuffer(cmykJpeg), PDFX1a, false, "JPEG", C::SourceJpeg,
         T::CMYK, 8, true, 0, false},
        {"inverted CMYK JPEG under PDF/A", Image::loadFromBuffer(cmykJpeg), PDFA1b, false, "JPEG", C::JpegEncoded,
         T::RGB, 8, false, 24010, true},
        {"inverted CMYK JPEG under PDF/A, Flate", Image::loadFromBuffer(cmykJpeg), PDFA1b, false, "flate", C::Flate,
         T::RGB, 8, false, 24010, true},
        {"4-bit indexed under PDF/X", indexed4, PDFX1a, false, "Flate", C::Flate, T::CMYK, 8, false, 24013, true},
        // 16 bits per component need PDF 1.5; the file is 1.4. Reduced, the image is JPEG-encodable.
        {"16-bit RGB with JPEG asked", rgb16, PlainPDF, false, "preserve", C::JpegEncoded, T::RGB, 8, false, 0, true},
        {"16-bit RGB under PDF/A", rgb16, PDFA1b, false, "Flate", C::Flate, T::RGB, 8, false, 0, true},
        {"16-bit RGB under PDF/X", rgb16, PDFX1a, false, "JPEG", C::JpegEncoded, T::CMYK, 8, false, 24013, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Writer w(c.standard, c.grayscale, c.compression);
        const SmartPtr<PDFImageResource> resource = w.make(c.image);
        EXPECT_EQ(resource->getCompression(), c.result);
        EXPECT_EQ(resource->getColorSpace()->getType(), c.type);
        EXPECT_EQ(resource->getBitsPerComponent(), c.bits);
        EXPECT_EQ(resource->isInverted(), c.inverted);
        EXPECT_EQ(log.warnings.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_TRUE(log.warned(c.warning));
        }
        // A picture embedded as its own file is never decoded.
        EXPECT_EQ(c.image->isPixelDataLoaded(), c.decoded);
        const std::string hashKey = c.image->getHashKey().toUtf8();
        ASSERT_EQ(log.traces.size(), 1u);
        EXPECT_EQ(log.traces[0], std::string(c.result == C::Flate ? "Flate" : "JPEG") +
                                     " compression has been set for image with hash-key " + hashKey + ".");
        w.write(resource);
        EXPECT_EQ(c.image->isPixelDataLoaded(), c.decoded);
    }
}

TEST(ImageXObject, GrayscaleIsDecidedOnce)
{
    Writer w(PlainPDF, true);
    const SmartPtr<PDFImageResource> resource = w.make(rgb2x2());
    PDFSettings later = w.trailer->getSettings();
    later.grayscaleImages = false;
    w.trailer->setSettings(later);
    EXPECT_EQ(colourEntries(w.write(resource)), "/ColorSpace /DeviceGray\r/Decode [0 1]\r/BitsPerComponent 8\r");

    Writer v;
    const SmartPtr<PDFImageResource> colour = v.make(rgb2x2());
    later = v.trailer->getSettings();
    later.grayscaleImages = true;
    v.trailer->setSettings(later);
    EXPECT_EQ(colourEntries(v.write(colour)), "/ColorSpace /DeviceRGB\n/Decode [0 1 0 1 0 1]\n/BitsPerComponent 8\r");
}

TEST(ImageXObject, PixelBytesAreCountedPerRow)
{
    struct Case {
        const char* name;
        std::function<SmartPtr<Image>(Core::ByteArray)> image;
        std::size_t given;
        std::size_t needed;
    };
    const SmartPtr<Drawing::ICCColorSpace> adobe =
        makeSmart<Drawing::ICCColorSpace>(Core::DefaultProfiles::adobeRGB1998());
    const auto oneBit = [](Core::ByteArray bytes) {
        return Image::fromPixels(10, 3, 1, Drawing::ColorSpace::getDeviceOneBitGray(), std::move(bytes));
    };
    const Case cases[] = {
        // Rows are byte-aligned: 10 one-bit pixels take 2 bytes a row.
        {"10 x 3 one-bit, short", oneBit, 4, 6},
        {"10 x 3 one-bit, long", oneBit, 7, 6},
        {"10 x 3 one-bit, exact", oneBit, 6, 6},
        {"2 x 2 RGB, short",
         [](Core::ByteArray b) {
             return Image::fromPixels(2, 2, 8, Drawing::ColorSpace::getDeviceRGB(), std::move(b));
         },
         10, 12},
        {"3 x 1 4-bit gray, short",
         [](Core::ByteArray b) {
             return Image::fromPixels(3, 1, 4, Drawing::ColorSpace::getDeviceGray(), std::move(b));
         },
         1, 2},
        {"ICC-based, short", [&](Core::ByteArray b) { return Image::fromPixels(2, 1, 8, adobe, std::move(b)); }, 5, 6},
        {"empty", oneBit, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Core::ByteArray given(c.given);
        for (std::size_t i = 0; i < c.given; ++i)
            given[i] = static_cast<std::uint8_t>(0xA0 + i);
        const Core::ByteArray read = PDFImageResource::readPixelData(c.image(given));
        ASSERT_EQ(read.size(), c.needed);
        for (std::size_t i = 0; i < c.needed; ++i)
            EXPECT_EQ(read[i], i < c.given ? given[i] : 0) << i;
        EXPECT_EQ(log.warned(24024), c.given < c.needed);
        // Complete samples are deflated from the picture itself, short ones from the padded copy:
        // either way the stream holds exactly the bytes read.
        Writer w;
        const SmartPtr<PDFImageResource> resource = w.make(c.image(given));
        const std::string stream = streamData(w.write(resource), resource->getObjectNumber());
        EXPECT_TRUE(Core::ByteArray::fromString(stream) == Core::ByteArrayZipper::compress(read));
    }

    // Alpha bytes too.
    LogCapture log;
    Writer w;
    class ShortAlpha : public HostImage {
    public:
        using HostImage::HostImage;
        const Core::ByteArray& getAlphaData() const override { return alpha_; }
        Drawing::ImageSize getAlphaSize() const override { return {2, 2}; }
        bool hasAlpha() const override { return true; }

    private:
        Core::ByteArray alpha_{1, 2, 3};
    };
    const SmartPtr<PDFImageResource> resource =
        w.make(makeSmart<ShortAlpha>(Drawing::ColorSpace::getDeviceGray(), 8, Core::ByteArray(4)));
    EXPECT_TRUE(log.warned(24024));
    const std::string written = w.write(resource);
    const std::string mask = streamData(written, resource->getObjectNumber() + 1);
    EXPECT_TRUE(Core::ByteArray::fromString(mask) == Core::ByteArrayZipper::compress(Core::ByteArray{1, 2, 3, 0}));
}

// 16-bit alpha came with PDF 1.5 as well: the soft mask is rounded to 8 bits like the colour samples.
TEST(ImageXObject, SixteenBitAlphaIsRoundedToEightBits)
{
    class WideAlpha : public HostImage {
    public:
        using HostImage::HostImage;
        const Core::ByteArray& getAlphaData() const override { return alpha_; }
        Drawing::ImageSize getAlphaSize() const override { return {2, 1}; }
        int getAlphaBitsPerComponent() const override { return 16; }
        bool hasAlpha() const override { return true; }

    private:
        Core::ByteArray alpha_{0xFF, 0xFF, 0x80, 0x00};
    };
    Writer w;
    const SmartPtr<PDFImageResource> resource =
        w.make(makeSmart<WideAlpha>(Drawing::ColorSpace::getDeviceGray(), 8, Core::ByteArray(4)));
    const std::string written = w.write(resource);
    EXPECT_EQ(written.find("/BitsPerComponent 16"), std::string::npos) << written;
    const std::string mask = streamData(written, resource->getObjectNumber() + 1);
    EXPECT_TRUE(Core::ByteArray::fromString(mask) == Core::ByteArrayZipper::compress(Core::ByteArray{0xFF, 0x80}));
}

TEST(ImageXObject, KeysKeepHashAndVariantApart)
{
    EXPECT_EQ(PDFImageResource::makeKey(u"abc", 0).toUtf8(), "abc|0");
    EXPECT_FALSE(PDFImageResource::makeKey(u"a1", 0) == PDFImageResource::makeKey(u"a", 10));
    EXPECT_FALSE(PDFImageResource::makeKey(u"a", -1) == PDFImageResource::makeKey(u"a-", 1));
    Writer w;
    const SmartPtr<Image> image = rgb2x2();
    EXPECT_EQ(w.make(image, 7)->getKey(), PDFImageResource::makeKey(image->getHashKey(), 7));
}

TEST(ImageXObject, UnusableImagesAreRefusedBeforeTheyAreNumbered)
{
    cmsToneCurve* identity = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[2] = {identity, identity};
    cmsHPROFILE link = cmsCreateLinearizationDeviceLink(cmsSig2colorData, curves);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(link, nullptr, &size);
    Core::ByteArray twoChannels(size);
    cmsSaveProfileToMem(link, twoChannels.data(), &size);
    cmsCloseProfile(link);
    cmsFreeToneCurve(identity);

    std::vector<SmartPtr<Drawing::Color>> tooMany;
    for (int i = 0; i < 257; ++i)
        tooMany.push_back(Drawing::Color::fromGray(static_cast<std::uint8_t>(i)));
    const SmartPtr<Drawing::ICCColorSpace> adobe =
        makeSmart<Drawing::ICCColorSpace>(Core::DefaultProfiles::adobeRGB1998());
    struct Case {
        const char* name;
        SmartPtr<Image> image;
    };
    const Case cases[] = {
        {"separation space",
         makeSmart<HostImage>(
             makeSmart<Drawing::SpotColor>(u"Gold", Drawing::ColorSubstitute::fromRGB(1, 2, 3), 1.0f)->getColorSpace(),
             8, Core::ByteArray(4))},
        {"no colour space", makeSmart<HostImage>(nullptr, 8, Core::ByteArray(4))},
        {"empty palette",
         makeSmart<HostImage>(makeSmart<Drawing::IndexedColorSpace>(std::vector<SmartPtr<Drawing::Color>>{}), 8,
                              Core::ByteArray(4))},
        {"257 colours", makeSmart<HostImage>(makeSmart<Drawing::IndexedColorSpace>(tooMany), 8, Core::ByteArray(4))},
        {"mixed palette",
         makeSmart<HostImage>(makeSmart<Drawing::IndexedColorSpace>(std::vector<SmartPtr<Drawing::Color>>{
                                  Drawing::Color::fromGray(1), Drawing::Color::fromRGB(1, 2, 3)}),
                              8, Core::ByteArray(4))},
        {"two-channel profile",
         makeSmart<HostImage>(makeSmart<Drawing::ICCColorSpace>(twoChannels), 8, Core::ByteArray(8))},
        {"3 bits", makeSmart<HostImage>(Drawing::ColorSpace::getDeviceGray(), 3, Core::ByteArray(4))},
        {"no pixels", makeSmart<HostImage>(Drawing::ColorSpace::getDeviceGray(), 8, Core::ByteArray(4), 0, 2)},
        {"ICC palette of wrong count",
         makeSmart<HostImage>(makeSmart<Drawing::IndexedColorSpace>(std::vector<SmartPtr<Drawing::Color>>{
                                  makeSmart<Drawing::ICCColor>(adobe, std::initializer_list<float>{1})}),
                              8, Core::ByteArray(4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Writer w;
        const int before = w.trailer->getLastObjectNumber();
        EXPECT_THROW(w.make(c.image), Core::InvalidArgumentException);
        EXPECT_EQ(w.trailer->getLastObjectNumber(), before);
    }
    Writer w;
    EXPECT_THROW(w.make(nullptr), Core::NullPointerException);
}

} // namespace
