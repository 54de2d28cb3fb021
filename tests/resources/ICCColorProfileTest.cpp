// ICC-based colours of strokes and fills, and the profile objects behind them.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "support/ImageFiles.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/Image.h"
#include "drawpdf/drawing/IndexedColorSpace.h"
#include "platform/codec/DefaultProfiles.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

SmartPtr<Drawing::ICCColorSpace> adobeRGB()
{
    return makeSmart<Drawing::ICCColorSpace>(Core::DefaultProfiles::adobeRGB1998());
}

SmartPtr<Drawing::Brush> iccFill(const SmartPtr<Drawing::ICCColorSpace>& space, std::initializer_list<float> components)
{
    return makeSmart<Drawing::SolidColorBrush>(makeSmart<Drawing::ICCColor>(space, components));
}

int count(const std::string& text, const std::string& what)
{
    int found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++found;
    return found;
}

// The number of the object whose dictionary holds the given position.
int objectAt(const std::string& text, std::size_t position)
{
    const std::size_t header = text.rfind(" 0 obj\n", position);
    const std::size_t start = text.rfind('\n', header) + 1;
    return std::stoi(text.substr(start, header - start));
}

// qpdf's view of a stream's data, filters undone and decrypted.
std::string streamData(const std::string& path, int object, const std::string& password = {})
{
    std::vector<std::string> command{"qpdf", "--show-object=" + std::to_string(object), "--filtered-stream-data"};
    if (!password.empty())
        command.push_back("--password=" + password);
    command.push_back(path);
    const ProcessResult shown = runProcess(command);
    EXPECT_TRUE(shown.succeeded()) << shown.describe();
    return shown.out;
}

TEST(ICCColorProfile, OneResourcePerProfileWithItsOperators)
{
    const SmartPtr<Drawing::ICCColorSpace> space = adobeRGB();
    const std::string bytes = writeDocument(
        {{100, 100}, {100, 100}},
        [&](PDFDocument& doc, int) {
            doc.setStroke(makeSmart<Drawing::Stroke>(
                makeSmart<Drawing::ICCColor>(space, std::initializer_list<float>{0, 0.5f, 1}), 2.0f));
            doc.setFill(iccFill(space, {0.2f, 0.4f, 0.6f}));
            doc.drawRectangle(10, 10, 50, 50, 0, 0);
        },
        uncompressed());
    const TempPdf pdf = checkPdf(bytes);
    for (int page = 0; page < 2; ++page) {
        const std::string content = contentStream(bytes, page);
        EXPECT_NE(content.find("/icc1 cs\r0.2 0.4 0.6  sc\n"), std::string::npos) << content;
        EXPECT_NE(content.find("/icc1 CS\r0 0.5 1  SC\n"), std::string::npos) << content;
    }
    EXPECT_EQ(count(bytes, "[/ICCBased "), 1);
    const std::size_t array = bytes.find("[/ICCBased ");
    const int stream = std::stoi(bytes.substr(array + 11));
    const int arrayObject = stream + 1;
    EXPECT_EQ(bytes.substr(array, std::to_string(stream).size() + 17),
              "[/ICCBased " + std::to_string(stream) + " 0 R]\r");
    EXPECT_NE(bytes.find(std::to_string(arrayObject) + " 0 obj\n[/ICCBased"), std::string::npos);
    // Both pages' resource dictionaries name it.
    EXPECT_EQ(count(bytes, "/ColorSpace<<\n/icc1 " + std::to_string(arrayObject) + " 0 R\n>>\n"), 2);

    // The profile stream holds the profile, always compressed.
    const std::size_t header = bytes.find(std::to_string(stream) + " 0 obj\n");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(bytes.substr(header, bytes.find("/Length", header) - header),
              std::to_string(stream) + " 0 obj\n<<\n/N 3\n/Alternate /DeviceRGB\n/Filter [/FlateDecode]\n");
    EXPECT_NE(bytes.find(">>\nstream\n", header), std::string::npos);
    EXPECT_TRUE(Core::ByteArray::fromString(streamData(pdf, stream)) == Core::DefaultProfiles::adobeRGB1998());
}

TEST(ICCColorProfile, AlternatesFollowTheProfileSpace)
{
    const struct {
        const char* name;
        Core::ByteArray profile;
        std::initializer_list<float> components;
        const char* entries;
    } cases[] = {
        {"gray", grayProfile(), {0.5f}, "/N 1\n/Alternate /DeviceGray\n"},
        {"CMYK", cmykProfile(), {0.1f, 0.2f, 0.3f, 0.4f}, "/N 4\n/Alternate /DeviceCMYK\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SmartPtr<Drawing::ICCColorSpace> space = makeSmart<Drawing::ICCColorSpace>(c.profile);
        const std::string bytes = writeDocument(
            {{100, 100}},
            [&](PDFDocument& doc, int) {
                doc.setStroke(nullptr);
                doc.setFill(iccFill(space, c.components));
                doc.drawRectangle(10, 10, 50, 50, 0, 0);
            },
            uncompressed());
        const TempPdf pdf = checkPdf(bytes);
        EXPECT_NE(bytes.find(std::string(" 0 obj\n<<\n") + c.entries + "/Filter [/FlateDecode]\n"), std::string::npos);
        const int stream = std::stoi(bytes.substr(bytes.find("[/ICCBased ") + 11));
        EXPECT_TRUE(Core::ByteArray::fromString(streamData(pdf, stream)) == c.profile);
    }
}

TEST(ICCColorProfile, FillRendersAsTheProfileSays)
{
    // Adobe RGB green lies outside sRGB: read as device RGB it would look quite different.
    const float green[3] = {0.25f, 0.8f, 0.2f};
    cmsHPROFILE adobe =
        cmsOpenProfileFromMem(Core::DefaultProfiles::adobeRGB1998().data(),
                              static_cast<cmsUInt32Number>(Core::DefaultProfiles::adobeRGB1998().size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(adobe, TYPE_RGB_FLT, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
    std::uint8_t expected[3];
    cmsDoTransform(transform, green, expected, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(adobe);
    cmsCloseProfile(srgb);
    const Rgb managed{expected[0], expected[1], expected[2]};
    const Rgb device{64, 204, 51};
    ASSERT_GT(managed.distance(device), 20) << managed;

    const SmartPtr<Drawing::ICCColorSpace> space = adobeRGB();
    for (const std::string password : {"", "user"}) {
        SCOPED_TRACE(password.empty() ? "plain" : "encrypted");
        MemoryDocument file;
        PDFDocument& doc = *file.document;
        doc.startDocument();
        if (!password.empty())
            doc.setDocumentSecurity(makeSmart<PDFSecurity>(Core::String::fromAscii(password), u"owner", -4, true));
        doc.startPage({100, 100});
        doc.setTransform(Drawing::Matrix());
        doc.setStroke(nullptr);
        doc.setFill(iccFill(space, {green[0], green[1], green[2]}));
        doc.drawRectangle(10, 10, 50, 50, 0, 0);
        doc.endPage();
        doc.endDocument();
        const TempPdf pdf = checkPdf(file.bytes(), {.password = {.user = password}});
        const Raster raster = render(pdf, 1, 72, {.user = password});
        ASSERT_FALSE(raster.empty());
        EXPECT_LE(raster.pixel(35, 35).distance(managed), 4) << raster.pixel(35, 35) << " for " << managed;
        EXPECT_EQ(raster.pixel(80, 80), (Rgb{255, 255, 255}));

        // The profile stream decrypts to the profile.
        const std::string bytes = file.bytes();
        const std::size_t array = bytes.find(" 0 obj\n[/ICCBased ");
        if (password.empty()) {
            ASSERT_NE(array, std::string::npos);
            const int stream = std::stoi(bytes.substr(array + 18));
            EXPECT_TRUE(Core::ByteArray::fromString(streamData(pdf, stream)) == Core::DefaultProfiles::adobeRGB1998());
        } else {
            // Streams are compressed here, so find the profile stream by its entries.
            const std::size_t alternate = bytes.find("/N 3\n/Alternate /DeviceRGB\n");
            ASSERT_NE(alternate, std::string::npos);
            const int stream = objectAt(bytes, alternate);
            EXPECT_TRUE(Core::ByteArray::fromString(streamData(pdf, stream, password)) ==
                        Core::DefaultProfiles::adobeRGB1998());
        }
    }
}

TEST(ICCColorProfile, ImagesOwnTheirProfiles)
{
    const SmartPtr<Drawing::ICCColorSpace> space = adobeRGB();
    const auto picture = [&](std::uint8_t level) {
        return Drawing::Image::fromPixels(2, 2, 8, space, Core::ByteArray(std::vector<std::uint8_t>(12, level)));
    };
    const std::string bytes = writeDocument(
        {{100, 100}},
        [&](PDFDocument& doc, int) {
            doc.setStroke(nullptr);
            doc.setFill(iccFill(space, {1, 0, 0}));
            doc.drawRectangle(10, 10, 50, 50, 0, 0);
            doc.drawImage(picture(10), 10, 70, 2, 2, 0);
            doc.drawImage(picture(200), 20, 70, 2, 2, 0);
        },
        uncompressed());
    checkPdf(bytes);
    // The fill colour's registered profile and one private copy per image.
    EXPECT_EQ(count(bytes, "[/ICCBased "), 3);
    EXPECT_EQ(count(bytes, "/icc1 "), 2);
    EXPECT_EQ(count(bytes, "/icc2"), 0);
}

TEST(ICCColorProfile, UnusableColoursAreRefusedWithoutAHalfBlock)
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

    const struct {
        const char* name;
        SmartPtr<Drawing::Color> color;
    } cases[] = {
        {"too few components", makeSmart<Drawing::ICCColor>(adobeRGB(), std::initializer_list<float>{0.5f, 0.5f})},
        {"NaN component",
         makeSmart<Drawing::ICCColor>(adobeRGB(),
                                      std::initializer_list<float>{0.5f, std::numeric_limits<float>::quiet_NaN(), 0})},
        {"device link profile", makeSmart<Drawing::ICCColor>(makeSmart<Drawing::ICCColorSpace>(twoChannels),
                                                             std::initializer_list<float>{0.5f, 0.5f})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = writeDocument(
            {{100, 100}},
            [&](PDFDocument& doc, int) {
                doc.setStroke(nullptr);
                doc.setFill(makeSmart<Drawing::SolidColorBrush>(c.color));
                EXPECT_THROW(doc.drawRectangle(10, 10, 50, 50, 0, 0), Core::InvalidArgumentException);
            },
            uncompressed());
        checkPdf(bytes);
        EXPECT_EQ(contentStream(bytes), "1 g\n");
        EXPECT_EQ(bytes.find("ICCBased"), std::string::npos);
    }
}

TEST(ICCColorProfile, PDFXWritesDeviceColours)
{
    const SmartPtr<Drawing::ICCColorSpace> gray = makeSmart<Drawing::ICCColorSpace>(grayProfile());
    const SmartPtr<Drawing::ICCColorSpace> cmyk = makeSmart<Drawing::ICCColorSpace>(cmykProfile());
    const struct {
        const char* name;
        SmartPtr<Drawing::ICCColor> color;
        const char* fill;
    } cases[] = {
        // Without a substitute an RGB profile's components are read as device RGB, then made CMYK.
        {"RGB", makeSmart<Drawing::ICCColor>(adobeRGB(), std::initializer_list<float>{1, 0, 0}), "0 1 1 0 k\n"},
        {"RGB with a CMYK substitute",
         makeSmart<Drawing::ICCColor>(adobeRGB(), std::initializer_list<float>{1, 0, 0},
                                      Drawing::ColorSubstitute::fromCMYK(0.1, 0.9, 0.8, 0)),
         "0.1 0.9 0.8 0 k\n"},
        {"CMYK", makeSmart<Drawing::ICCColor>(cmyk, std::initializer_list<float>{0.25f, 0.5f, 0, 0.125f}),
         "0.25 0.5 0 0.125 k\n"},
        {"gray", makeSmart<Drawing::ICCColor>(gray, std::initializer_list<float>{0.75f}), "0.75 g\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PDFSettings settings = uncompressed();
        settings.standard = PDFX1a;
        MemoryDocument file(settings);
        PDFDocument& doc = *file.document;
        doc.setTitle(u"ICC colours");
        doc.startDocument();
        doc.startPage({100, 100});
        doc.setTransform(Drawing::Matrix());
        doc.setStroke(makeSmart<Drawing::Stroke>(c.color, 1.0f));
        doc.setFill(makeSmart<Drawing::SolidColorBrush>(c.color));
        doc.drawRectangle(10, 10, 50, 50, 0, 0);
        doc.endPage();
        doc.endDocument();
        const std::string content = contentStream(file.bytes());
        EXPECT_NE(content.find(c.fill), std::string::npos) << content;
        std::string stroke = c.fill;
        stroke[stroke.size() - 2] = static_cast<char>(std::toupper(stroke[stroke.size() - 2]));
        EXPECT_NE(content.find(stroke), std::string::npos) << content;
        expectPdfX1a(file.bytes());
    }
}

// PDF 1.4 reads ICC profiles up to version 2: under PDF/A-1 the colours and images of a newer profile are
// converted to the output intent's RGB, colorimetrically; a version-2 profile and a plain file keep theirs.
TEST(ICCColorProfile, PDFAConvertsNewerProfilesToTheOutputIntent)
{
    const SmartPtr<Drawing::ICCColorSpace> v4 = makeSmart<Drawing::ICCColorSpace>(version4RgbProfile());
    const SmartPtr<Drawing::ICCColorSpace> v4Gray = makeSmart<Drawing::ICCColorSpace>(grayProfile());
    Core::ByteArray red;
    for (int i = 0; i < 16; ++i)
        red.append(Core::ByteArray{255, 0, 0});
    const struct {
        const char* name;
        int standard;
        SmartPtr<Drawing::ICCColorSpace> space;
        std::initializer_list<float> components;
        bool converted;
        Rgb looks; // the filled square, then the image, as poppler renders them
    } cases[] = {
        {"version 4 under PDF/A", PDFA1b, v4, {1, 0, 0}, true, {237, 28, 36}},
        {"version 4 gray under PDF/A", PDFA1a, v4Gray, {0.5f}, true, {118, 118, 118}},
        {"version 2 under PDF/A", PDFA1b, adobeRGB(), {1, 0, 0}, false, {255, 0, 0}},
        {"version 4 in a plain file", PlainPDF, v4, {1, 0, 0}, false, {255, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PDFSettings settings = uncompressed();
        settings.standard = c.standard;
        LogCapture log;
        const std::string pdf = writeDocument({{100, 100}}, [&](PDFDocument& doc, int) {
            doc.setFill(iccFill(c.space, c.components));
            doc.drawRectangle(10, 10, 40, 40, 0, 0);
            if (c.space->getComponentCount() == 3)
                doc.drawImage(Drawing::Image::fromPixels(4, 4, 8, c.space, red), 60, 60, 4, 4, 0);
        }, settings);
        const std::string content = contentStream(pdf);
        EXPECT_EQ(content.find(" cs") == std::string::npos, c.converted) << content;
        // Once a profile, however many colours and images of it were converted.
        EXPECT_EQ(log.warnings.size(), c.converted ? 1u : 0u);
        const auto file = checkPdf(pdf);
        if (c.standard != PlainPDF)
            expectPdfA1(pdf, c.standard == PDFA1a ? 'A' : 'B');
        const Raster page = render(file, 1);
        EXPECT_LE(page.pixel(30, 30).distance(c.looks), 40) << page.pixel(30, 30);
        if (c.space->getComponentCount() == 3) {
            const std::vector<ImageRow> images = pdfImages(file);
            ASSERT_EQ(images.size(), 1u);
            EXPECT_EQ(images[0].color, c.converted ? "rgb" : "icc");
            EXPECT_LE(page.pixel(62, 62).distance(page.pixel(30, 30)), 40) << page.pixel(62, 62);
        }
    }

    // Packed and indexed samples: a 4-bit gray image (black, white) and a palette of ICC colours (red,
    // blue), each 2 x 1 pixels drawn 20 points a pixel.
    const SmartPtr<Drawing::Image> packed = Drawing::Image::fromPixels(2, 1, 4, v4Gray, Core::ByteArray{0x0F});
    const SmartPtr<Drawing::Image> indexed = Drawing::Image::fromPixels(
        2, 1, 8,
        makeSmart<Drawing::IndexedColorSpace>(std::vector<SmartPtr<Drawing::Color>>{
            makeSmart<Drawing::ICCColor>(v4, std::initializer_list<float>{1, 0, 0}),
            makeSmart<Drawing::ICCColor>(v4, std::initializer_list<float>{0, 0, 1})}),
        Core::ByteArray{0, 1});
    PDFSettings settings = uncompressed();
    settings.standard = PDFA1b;
    LogCapture log;
    const std::string pdf = writeDocument({{100, 100}}, [&](PDFDocument& doc, int) {
        // Images keep their pixel size in user space: scale it.
        doc.setTransform(Drawing::Matrix(20.0f, 0.0f, 0.0f, 20.0f, 0.0f, 0.0f));
        doc.drawImage(packed, 0, 0, 2, 1, 0);
        doc.drawImage(indexed, 0, 2.5f, 2, 1, 0);
    }, settings);
    EXPECT_EQ(pdf.find("/ICCBased"), std::string::npos);
    expectPdfA1(pdf, 'B');
    const Raster page = render(checkPdf(pdf), 1);
    EXPECT_LE(page.pixel(5, 10).distance({0, 0, 0}), 40) << page.pixel(5, 10);
    EXPECT_LE(page.pixel(30, 10).distance({255, 255, 255}), 40) << page.pixel(30, 10);
    EXPECT_GT(page.pixel(5, 60).r, 180) << page.pixel(5, 60);
    EXPECT_GT(page.pixel(30, 60).b, 180) << page.pixel(30, 60);
}

} // namespace
