// Images through whole documents: what the readers find, and the samples they get back.
#include <gtest/gtest.h>

#include <png.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/ImageFiles.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Log.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/Image.h"
#include "drawpdf/drawing/IndexedColorSpace.h"
#include "platform/codec/DefaultProfiles.h"
#include "platform/codec/PngDecoder.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/Readers.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::Image;

// Keeps the conversion warnings of the standards out of the test output.
struct QuietLog {
    QuietLog()
    {
        Core::Log::setSink([this](Core::Log::Level level, const Core::String& text) {
            if (level == Core::Log::Level::Warning)
                warnings.push_back(text.toUtf8());
        });
    }
    ~QuietLog() { Core::Log::setSink({}); }
    std::vector<std::string> warnings;
};

// Samples that differ from pixel to pixel, so a swapped row or channel shows.
std::vector<std::uint8_t> ramp(std::size_t count, unsigned seed = 7)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 37 + seed * 11 + (i / 5) * 3) & 0xFF);
    return bytes;
}

Core::ByteArray bytesOf(const std::vector<std::uint8_t>& v)
{
    return Core::ByteArray(v);
}

std::vector<SmartPtr<Drawing::Color>> rgbPalette(int count)
{
    std::vector<SmartPtr<Drawing::Color>> palette;
    for (int i = 0; i < count; ++i)
        palette.push_back(Drawing::Color::fromRGB(static_cast<std::uint8_t>(i * 255 / std::max(count - 1, 1)),
                                                  static_cast<std::uint8_t>((i * 77) & 0xFF),
                                                  static_cast<std::uint8_t>(255 - i * 255 / std::max(count - 1, 1))));
    return palette;
}

// PNG palettes are RGB triplets.
std::vector<std::uint8_t> pngPalette(int count)
{
    std::vector<std::uint8_t> rgb;
    for (const auto& color : rgbPalette(count)) {
        const auto& c = static_cast<const Drawing::RGBColor&>(*color);
        rgb.insert(rgb.end(), {c.getR(), c.getG(), c.getB()});
    }
    return rgb;
}

struct Source {
    const char* name;
    std::function<SmartPtr<Image>()> make;
};

const std::vector<Source>& sources()
{
    static const std::vector<Source> all = {
        {"gray 8-bit", [] { return Image::loadFromBuffer(writePng(PngFile(8, 6, 8, PNG_COLOR_TYPE_GRAY, ramp(48)))); }},
        {"1-bit 10 wide",
         [] {
             return Image::loadFromBuffer(
                 writePng(PngFile(10, 3, 1, PNG_COLOR_TYPE_GRAY, {0xA5, 0x40, 0x3C, 0x80, 0xFF, 0xC0})));
         }},
        {"RGB", [] { return Image::loadFromBuffer(writePng(PngFile(8, 6, 8, PNG_COLOR_TYPE_RGB, ramp(144)))); }},
        {"RGBA", [] { return Image::loadFromBuffer(writePng(PngFile(8, 6, 8, PNG_COLOR_TYPE_RGBA, ramp(192)))); }},
        {"CMYK JPEG", [] { return Image::loadFromBuffer(writeJpeg(JpegFile(16, 8, 4, ramp(512)))); }},
        {"inverted CMYK JPEG",
         [] { return Image::loadFromBuffer(writeJpeg(JpegFile(16, 8, 4, ramp(512)).withAdobeMarker())); }},
        {"indexed 2",
         [] {
             return Image::fromPixels(10, 3, 1, makeSmart<Drawing::IndexedColorSpace>(rgbPalette(2)),
                                      Core::ByteArray{0xA5, 0x40, 0x3C, 0x80, 0xFF, 0xC0});
         }},
        {"indexed 16",
         [] {
             return Image::fromPixels(7, 4, 4, makeSmart<Drawing::IndexedColorSpace>(rgbPalette(16)),
                                      bytesOf(ramp(16)));
         }},
        {"indexed 256",
         [] {
             return Image::loadFromBuffer(
                 writePng(PngFile(16, 16, 8, PNG_COLOR_TYPE_PALETTE, ramp(256)).withPalette(pngPalette(256))));
         }},
        {"CMYK palette",
         [] {
             const std::vector<SmartPtr<Drawing::Color>> palette{Drawing::Color::fromCMYK(0.5, 0, 0, 1),
                                                                 Drawing::Color::fromCMYK(0, 1, 0.25, 0),
                                                                 Drawing::Color::fromCMYK(0, 0, 0, 0)};
             return Image::fromPixels(3, 2, 8, makeSmart<Drawing::IndexedColorSpace>(palette),
                                      Core::ByteArray{0, 1, 2, 2, 1, 0});
         }},
        {"RGB 16-bit",
         [] { return Image::fromPixels(4, 3, 16, Drawing::ColorSpace::getDeviceRGB(), bytesOf(ramp(72))); }},
        {"ICC RGB JPEG",
         [] {
             return Image::loadFromBuffer(
                 writeJpeg(JpegFile(16, 8, 3, ramp(384)).withProfile(Core::DefaultProfiles::adobeRGB1998())));
         }},
        {"ICC gray PNG",
         [] {
             return Image::loadFromBuffer(
                 writePng(PngFile(8, 6, 8, PNG_COLOR_TYPE_GRAY, ramp(48)).withProfile(grayProfile())));
         }},
        {"ICC inverted CMYK JPEG",
         [] {
             return Image::loadFromBuffer(
                 writeJpeg(JpegFile(16, 8, 4, ramp(512)).withAdobeMarker().withProfile(cmykProfile())));
         }},
    };
    return all;
}

PDFSettings settingsFor(int standard, bool grayscale, const char* compression)
{
    PDFSettings settings;
    settings.standard = standard;
    settings.grayscaleImages = grayscale;
    settings.imageCompression = Core::String::fromAscii(compression);
    return settings;
}

// Every source on one page, side by side, in the order of sources().
std::string documentOfAll(const PDFSettings& settings)
{
    return writeDocument(
        {{400, 120}},
        [](PDFDocument& doc, int) {
            float x = 5;
            for (const Source& source : sources()) {
                doc.drawImage(source.make(), x, 5, 1, 1, 0);
                x += 22;
            }
        },
        settings);
}

// "rgb 3 8 jpeg/image +smask jpeg/image": colour, components, bits, the encoding under "JPEG" and under
// "Flate", and the soft mask's encodings when there is one.
struct Outcome {
    std::string color;
    int components = 0;
    int bits = 0;
    std::string encoding[2];
    bool softMask = false;
    std::string maskEncoding[2];
};

Outcome parse(const std::string& text)
{
    Outcome outcome;
    std::istringstream in(text);
    std::string encodings;
    in >> outcome.color >> outcome.components >> outcome.bits >> encodings;
    outcome.encoding[0] = encodings.substr(0, encodings.find('/'));
    outcome.encoding[1] = encodings.substr(encodings.find('/') + 1);
    std::string mask;
    if (in >> mask >> encodings) {
        outcome.softMask = true;
        outcome.maskEncoding[0] = encodings.substr(0, encodings.find('/'));
        outcome.maskEncoding[1] = encodings.substr(encodings.find('/') + 1);
    }
    return outcome;
}

TEST(ImageEmbedding, ReadersListEverySourceUnderEverySetting)
{
    // Columns: plain, PDF/A, PDF/X, grayscale. Rows in the order of sources().
    const std::vector<std::array<const char*, 4>> expected = {
        {"gray 1 8 image/image", "gray 1 8 image/image", "gray 1 8 image/image", "gray 1 8 image/image"},
        {"gray 1 1 image/image", "gray 1 1 image/image", "gray 1 1 image/image", "gray 1 8 image/image"},
        {"rgb 3 8 jpeg/image", "rgb 3 8 jpeg/image", "cmyk 4 8 jpeg/image", "gray 1 8 image/image"},
        {"rgb 3 8 jpeg/image +smask jpeg/image", "rgb 3 8 jpeg/image", "cmyk 4 8 jpeg/image",
         "gray 1 8 image/image +smask jpeg/image"},
        {"cmyk 4 8 jpeg/jpeg", "rgb 3 8 jpeg/image", "cmyk 4 8 jpeg/jpeg", "gray 1 8 image/image"},
        {"cmyk 4 8 jpeg/jpeg", "rgb 3 8 jpeg/image", "cmyk 4 8 jpeg/jpeg", "gray 1 8 image/image"},
        {"index 1 1 image/image", "index 1 1 image/image", "cmyk 4 8 jpeg/image", "gray 1 8 image/image"},
        {"index 1 4 image/image", "index 1 4 image/image", "cmyk 4 8 jpeg/image", "gray 1 8 image/image"},
        {"index 1 8 image/image", "index 1 8 image/image", "cmyk 4 8 jpeg/image", "gray 1 8 image/image"},
        {"index 1 8 image/image", "rgb 3 8 jpeg/image", "cmyk 4 8 jpeg/image", "gray 1 8 image/image"},
        // Reduced to 8 bits, which a PDF 1.4 file can hold, and then encoded as any 8-bit RGB image.
        {"rgb 3 8 jpeg/image", "rgb 3 8 jpeg/image", "cmyk 4 8 jpeg/image", "gray 1 8 image/image"},
        {"icc 3 8 jpeg/jpeg", "icc 3 8 jpeg/jpeg", "cmyk 4 8 jpeg/image", "gray 1 8 image/image"},
        // The gray profile is of version 4, which PDF/A-1 cannot hold: converted to the output intent's RGB.
        {"icc 1 8 image/image", "rgb 3 8 jpeg/image", "cmyk 4 8 jpeg/image", "gray 1 8 image/image"},
        {"icc 4 8 jpeg/jpeg", "icc 4 8 jpeg/jpeg", "cmyk 4 8 jpeg/image", "gray 1 8 image/image"},
    };
    ASSERT_EQ(expected.size(), sources().size());
    struct Setting {
        const char* name;
        int standard;
        bool grayscale;
    };
    const Setting settings[] = {
        {"plain", PlainPDF, false}, {"PDF/A", PDFA1b, false}, {"PDF/X", PDFX1a, false}, {"grayscale", PlainPDF, true}};
    const char* compressions[] = {"JPEG", "Flate"};

    QuietLog log;
    for (std::size_t s = 0; s < 4; ++s) {
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE(std::string(settings[s].name) + ", " + compressions[c]);
            const TempPdf pdf =
                checkPdf(documentOfAll(settingsFor(settings[s].standard, settings[s].grayscale, compressions[c])));
            const std::vector<ImageRow> rows = pdfImages(pdf);
            std::size_t at = 0;
            for (std::size_t i = 0; i < sources().size(); ++i) {
                SCOPED_TRACE(sources()[i].name);
                const Outcome want = parse(expected[i][s]);
                ASSERT_LT(at, rows.size());
                const ImageRow& row = rows[at++];
                EXPECT_EQ(row.type, "image");
                EXPECT_EQ(row.color, want.color);
                EXPECT_EQ(row.components, want.components);
                EXPECT_EQ(row.bitsPerComponent, want.bits);
                EXPECT_EQ(row.encoding, want.encoding[c]);
                const bool hasMask = at < rows.size() && rows[at].type == "smask";
                EXPECT_EQ(hasMask, want.softMask);
                if (hasMask) {
                    const ImageRow& mask = rows[at++];
                    EXPECT_EQ(mask.color, "gray");
                    EXPECT_EQ(mask.encoding, want.maskEncoding[c]);
                }
            }
            EXPECT_EQ(at, rows.size());
        }
    }
}

Drawing::Codec::DecodedPng decodePng(const Core::ByteArray& bytes)
{
    return Drawing::Codec::PngDecoder::decode(bytes, 1 << 20, 1u << 30);
}

// A document of the given images, each at its pixel size, written with Flate and, when a user password is
// given, encrypted with it after the document was started.
std::string documentOf(const std::vector<SmartPtr<Image>>& images, PDFSettings settings,
                       const std::string& userPassword = {})
{
    MemoryDocument file(std::move(settings));
    PDFDocument& doc = *file.document;
    doc.startDocument();
    if (!userPassword.empty())
        doc.setDocumentSecurity(makeSmart<PDFSecurity>(Core::String::fromAscii(userPassword), u"owner", -4, true));
    doc.startPage({300, 100});
    doc.setTransform(Drawing::Matrix());
    float x = 5;
    for (const SmartPtr<Image>& image : images) {
        doc.drawImage(image, x, 5, 1, 1, 0);
        x += static_cast<float>(image->getWidth()) + 5;
    }
    doc.endPage();
    doc.endDocument();
    return file.bytes();
}

struct PixelCase {
    const char* name;
    SmartPtr<Image> image;
    bool grayscale;
    int standard;
    // What pdfimages -png gives back: bits, components and the samples, as the PNG decoder reads them;
    // a soft mask follows as a second PNG.
    int bits;
    int components;
    Core::ByteArray samples;
    Core::ByteArray mask = {};
};

std::vector<PixelCase> pixelCases()
{
    const std::vector<std::uint8_t> gray = ramp(48);
    const std::vector<std::uint8_t> rgb = ramp(144);
    const std::vector<std::uint8_t> rgba = ramp(192);
    Core::ByteArray colour, alpha;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        colour.append(&rgba[i], 3);
        alpha.push_back(rgba[i + 3]);
    }
    Core::ByteArray grayOfRgb;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        grayOfRgb.push_back(Drawing::BitmapConversionAlgorithms::grayLevel(rgb[i], rgb[i + 1], rgb[i + 2]));
    const auto palette = rgbPalette(16);
    const std::vector<std::uint8_t> indices = ramp(28);
    // 4-bit indices of 7 pixels a row: 4 bytes a row, the low half of the last one unused.
    Core::ByteArray packed, expanded;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 7; x += 2) {
            const std::uint8_t a = indices[y * 7 + x] & 15, b = x + 1 < 7 ? indices[y * 7 + x + 1] & 15 : 0;
            packed.push_back(static_cast<std::uint8_t>(a << 4 | b));
        }
        for (int x = 0; x < 7; ++x) {
            const auto& c = static_cast<const Drawing::RGBColor&>(*palette[indices[y * 7 + x] & 15]);
            expanded.append(Core::ByteArray{c.getR(), c.getG(), c.getB()});
        }
    }
    const std::vector<SmartPtr<Drawing::Color>> cmyk{Drawing::Color::fromCMYK(0.5, 0, 0, 1),
                                                     Drawing::Color::fromCMYK(0, 1, 0.25, 0),
                                                     Drawing::Color::fromCMYK(0.2, 0.4, 0.6, 0.1)};
    // The conversion reads a palette colour as the colour class converts it.
    Core::ByteArray cmykAsRgb;
    for (const int index : {0, 1, 2, 2, 1, 0}) {
        const SmartPtr<Drawing::RGBColor> converted = cmyk[static_cast<std::size_t>(index)]->toRGB();
        cmykAsRgb.append(Core::ByteArray{converted->getR(), converted->getG(), converted->getB()});
    }
    const Core::ByteArray oneBit{0xA5, 0x40, 0x3C, 0x80, 0xFF, 0xC0};
    Core::ByteArray oneBitAsGray;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            oneBitAsGray.push_back((oneBit[static_cast<std::size_t>(y * 2 + x / 8)] >> (7 - x % 8)) & 1 ? 255 : 0);

    return {
        {"gray", Image::loadFromBuffer(writePng(PngFile(8, 6, 8, PNG_COLOR_TYPE_GRAY, gray))), false, PlainPDF, 8, 1,
         bytesOf(gray)},
        {"1-bit", Image::fromPixels(10, 3, 1, Drawing::ColorSpace::getDeviceOneBitGray(), oneBit), false, PlainPDF, 1,
         1, oneBit},
        {"RGB", Image::fromPixels(8, 6, 8, Drawing::ColorSpace::getDeviceRGB(), bytesOf(rgb)), false, PlainPDF, 8, 3,
         bytesOf(rgb)},
        {"RGBA", Image::loadFromBuffer(writePng(PngFile(8, 6, 8, PNG_COLOR_TYPE_RGBA, rgba))), false, PlainPDF, 8, 3,
         colour, alpha},
        {"indexed 16", Image::fromPixels(7, 4, 4, makeSmart<Drawing::IndexedColorSpace>(palette), packed), false,
         PlainPDF, 8, 3, expanded},
        {"RGB to gray", Image::fromPixels(8, 6, 8, Drawing::ColorSpace::getDeviceRGB(), bytesOf(rgb)), true, PlainPDF,
         8, 1, grayOfRgb},
        {"1-bit to gray", Image::fromPixels(10, 3, 1, Drawing::ColorSpace::getDeviceOneBitGray(), oneBit), true,
         PlainPDF, 8, 1, oneBitAsGray},
        {"RGBA to gray", Image::loadFromBuffer(writePng(PngFile(8, 6, 8, PNG_COLOR_TYPE_RGBA, rgba))), true, PlainPDF,
         8, 1,
         [&] {
             Core::ByteArray levels;
             for (std::size_t i = 0; i < colour.size(); i += 3)
                 levels.push_back(
                     Drawing::BitmapConversionAlgorithms::grayLevel(colour[i], colour[i + 1], colour[i + 2]));
             return levels;
         }(),
         alpha},
        {"CMYK palette under PDF/A",
         Image::fromPixels(3, 2, 8, makeSmart<Drawing::IndexedColorSpace>(cmyk), Core::ByteArray{0, 1, 2, 2, 1, 0}),
         false, PDFA1b, 8, 3, cmykAsRgb},
    };
}

void expectSamples(const Core::ByteArray& png, int bits, int components, const Core::ByteArray& samples)
{
    const Drawing::Codec::DecodedPng decoded = decodePng(png);
    EXPECT_EQ(decoded.bitsPerComponent, bits);
    EXPECT_EQ(decoded.componentCount, components);
    EXPECT_FALSE(decoded.indexed);
    EXPECT_TRUE(decoded.pixels == samples) << "the samples differ";
}

TEST(ImageEmbedding, FlateImagesComeBackPixelExact)
{
    QuietLog log;
    for (const std::string password : {"", "user"}) {
        for (const PixelCase& c : pixelCases()) {
            // PDF/A documents cannot be encrypted.
            if (!password.empty() && c.standard != PlainPDF)
                continue;
            SCOPED_TRACE(std::string(c.name) + (password.empty() ? "" : ", encrypted"));
            PDFSettings settings = settingsFor(c.standard, c.grayscale, "Flate");
            const TempPdf pdf = checkPdf(documentOf({c.image}, settings, password), {.password = {.user = password}});
            const std::vector<ExtractedImage> images = extractImages(pdf, "-png", password);
            ASSERT_EQ(images.size(), c.mask.empty() ? 1u : 2u);
            expectSamples(images[0].bytes, c.bits, c.components, c.samples);
            if (!c.mask.empty())
                expectSamples(images[1].bytes, 8, 1, c.mask);
        }
    }
}

TEST(ImageEmbedding, SourceJpegComesBackByteIdentical)
{
    const Core::ByteArray gray = writeJpeg(JpegFile(16, 8, 1, ramp(128)));
    const Core::ByteArray rgb = writeJpeg(JpegFile(16, 8, 3, ramp(384)));
    const Core::ByteArray tagged =
        writeJpeg(JpegFile(16, 8, 3, ramp(384)).withProfile(Core::DefaultProfiles::adobeRGB1998()));
    for (const std::string password : {"", "user"}) {
        SCOPED_TRACE(password.empty() ? "plain" : "encrypted");
        // The file is embedded as it is whatever the compression setting says.
        const TempPdf pdf = checkPdf(
            documentOf({Image::loadFromBuffer(gray), Image::loadFromBuffer(rgb), Image::loadFromBuffer(tagged)},
                       settingsFor(PlainPDF, false, "Flate"), password),
            {.password = {.user = password}});
        const std::vector<ExtractedImage> images = extractImages(pdf, "-j", password);
        ASSERT_EQ(images.size(), 3u);
        EXPECT_EQ(images[0].name, "img-000.jpg");
        EXPECT_TRUE(images[0].bytes == gray);
        EXPECT_TRUE(images[1].bytes == rgb);
        EXPECT_TRUE(images[2].bytes == tagged);
    }
}

TEST(ImageEmbedding, RgbaOverAColouredBackgroundRendersAsTheBlend)
{
    // Four 20 x 20 quarters of one colour at four opacities.
    constexpr std::uint8_t opacities[4] = {0, 85, 170, 255};
    constexpr Rgb colour{200, 30, 60};
    constexpr Rgb background{0, 0, 255};
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            rgba.insert(rgba.end(), {colour.r, colour.g, colour.b, opacities[(y / 20) * 2 + x / 20]});
    const SmartPtr<Image> image = Image::loadFromBuffer(writePng(PngFile(40, 40, 8, PNG_COLOR_TYPE_RGBA, rgba)));

    for (const char* compression : {"Flate", "JPEG"}) {
        SCOPED_TRACE(compression);
        const std::string bytes = writeDocument(
            {{100, 100}},
            [&](PDFDocument& doc, int) {
                doc.setStroke(nullptr);
                doc.setFill(makeSmart<Drawing::SolidColorBrush>(
                    Drawing::Color::fromRGB(background.r, background.g, background.b)));
                doc.drawRectangle(0, 0, 100, 100, 0, 0);
                doc.drawImage(image, 10, 10, 40, 40, 0);
            },
            settingsFor(PlainPDF, false, compression));
        const TempPdf pdf = checkPdf(bytes);
        // The JPEG encoder moves flat colours by a level or two.
        const int tolerance = std::string(compression) == "JPEG" ? 6 : 2;
        for (const Raster& raster : {render(pdf, 1), renderMupdf(pdf, 1)}) {
            ASSERT_FALSE(raster.empty());
            for (int quarter = 0; quarter < 4; ++quarter) {
                const double a = opacities[quarter] / 255.0;
                const auto mix = [a](std::uint8_t over, std::uint8_t under) {
                    return static_cast<std::uint8_t>(std::lround(a * over + (1 - a) * under));
                };
                const Rgb expected{mix(colour.r, background.r), mix(colour.g, background.g),
                                   mix(colour.b, background.b)};
                const Rgb actual = raster.pixel(20 + (quarter % 2) * 20, 20 + (quarter / 2) * 20);
                EXPECT_LE(actual.distance(expected), tolerance)
                    << "quarter " << quarter << ": " << actual << " for " << expected;
            }
            EXPECT_EQ(raster.pixel(5, 5), background);
        }
    }
}

TEST(ImageEmbedding, InvertedCmykJpegRendersAsItsPlainTwin)
{
    // One flat colour, stored plainly and, with the Adobe marker, inverted.
    const std::uint8_t ink[4] = {40, 180, 20, 30};
    std::vector<std::uint8_t> plain, inverted;
    for (int i = 0; i < 16 * 16; ++i)
        for (const std::uint8_t v : ink) {
            plain.push_back(v);
            inverted.push_back(static_cast<std::uint8_t>(255 - v));
        }
    for (const bool tagged : {false, true}) {
        const Core::ByteArray profile = tagged ? cmykProfile() : Core::ByteArray();
        const auto load = [&](const std::vector<std::uint8_t>& samples, bool adobe) {
            return Image::loadFromBuffer(
                writeJpeg(JpegFile(16, 16, 4, samples).withAdobeMarker(adobe).withProfile(profile)));
        };
        const SmartPtr<Image> twin = load(plain, false);
        const SmartPtr<Image> adobe = load(inverted, true);
        ASSERT_TRUE(adobe->isInverted());
        for (const int standard : {PlainPDF, PDFA1b, PDFX1a}) {
            SCOPED_TRACE(std::string(tagged ? "ICC, " : "") + std::to_string(standard));
            QuietLog log;
            const TempPdf pdf = checkPdf(documentOf({twin, adobe}, settingsFor(standard, false, "Flate")));
            for (const Raster& raster : {render(pdf, 1), renderMupdf(pdf, 1)}) {
                ASSERT_FALSE(raster.empty());
                const Rgb left = raster.pixel(13, 13);
                const Rgb right = raster.pixel(34, 13);
                EXPECT_LE(left.distance(right), 3) << left << " and " << right;
                EXPECT_GT(left.distance(Rgb{255, 255, 255}), 40) << left;
            }
        }
    }
}

TEST(ImageEmbedding, ConversionsMeetTheStandards)
{
    QuietLog log;
    for (const bool jpeg : {true, false}) {
        SCOPED_TRACE(jpeg ? "JPEG" : "Flate");
        for (const int standard : {PDFA1b, PDFX1a}) {
            MemoryDocument file(settingsFor(standard, false, jpeg ? "JPEG" : "Flate"));
            PDFDocument& doc = *file.document;
            doc.setTitle(u"Images");
            doc.startDocument();
            doc.startPage({400, 120});
            doc.setTransform(Drawing::Matrix());
            float x = 5;
            for (const Source& source : sources()) {
                // The checker reads every object as a dictionary; the ICC colour-space arrays that PDF/A
                // keeps are left out until it reads arrays too.
                if (standard == PDFA1b && std::string(source.name).find("ICC") != std::string::npos)
                    continue;
                doc.drawImage(source.make(), x, 5, 1, 1, 0);
                x += 22;
            }
            doc.endPage();
            doc.endDocument();
            if (standard == PDFA1b)
                expectPdfA1(file.bytes(), 'B');
            else
                expectPdfX1a(file.bytes());
        }
    }
}

} // namespace
