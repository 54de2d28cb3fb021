// Images placed on pages: the placement block, one object per image and document, and what readers see.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/Image.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::Image;

PDFSettings uncompressed(int standard = PlainPDF)
{
    PDFSettings settings;
    settings.compressStreams = false;
    settings.standard = standard;
    settings.imageCompression = u"Flate";
    return settings;
}

// Left half red, right half blue.
SmartPtr<Image> halves(int width, int height)
{
    Core::ByteArray pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.append(x < width / 2 ? Core::ByteArray{255, 0, 0} : Core::ByteArray{0, 0, 255});
    return Image::fromPixels(width, height, 8, Drawing::ColorSpace::getDeviceRGB(), pixels);
}

// A host's image in a colour space no image can be in.
class SeparationImage : public Image {
public:
    SmartPtr<Drawing::ColorSpace> getColorSpace() const override
    {
        return makeSmart<Drawing::SpotColor>(u"Gold", Drawing::ColorSubstitute::fromRGB(1, 2, 3))->getColorSpace();
    }
};

TEST(DrawImage, PlacementBlock)
{
    const SmartPtr<Image> image = halves(200, 100);
    const struct {
        const char* name;
        std::function<void(PDFDocument&)> draw;
        std::string content;
    } cases[] = {
        // The requested size only decides whether anything is drawn: the image keeps its pixel size.
        {"at its pixel size", [&](PDFDocument& d) { d.drawImage(image, 10, 20, 5, 7, 0); },
         "q\n1 0 0 -1 0 200 cm\n200 0.00 0.00 -100 10 120 cm\n/Im1 Do\nQ\n"},
        {"fractional position", [&](PDFDocument& d) { d.drawImage(image, 1.5f, 0.25f, 1, 1, 0); },
         "q\n1 0 0 -1 0 200 cm\n200 0.00 0.00 -100 1.5 100.25 cm\n/Im1 Do\nQ\n"},
        {"under a scaling matrix",
         [&](PDFDocument& d) {
             d.setTransform(Drawing::Matrix(0.5f, 0, 0, 0.5f, 0, 0));
             d.drawImage(image, 0, 0, 1, 1, 0);
         },
         "q\n0.5 0 0 -0.5 0 200 cm\n200 0.00 0.00 -100 0 100 cm\n/Im1 Do\nQ\n"},
        {"inside a clip",
         [&](PDFDocument& d) {
             d.setClip({makeSmart<Drawing::Path>(std::vector<Drawing::PathCommand>{
                 Drawing::PathCommand::moveTo(0, 0), Drawing::PathCommand::lineTo(10, 0),
                 Drawing::PathCommand::lineTo(10, 10)})});
             d.drawImage(image, 0, 0, 1, 1, 0);
         },
         "q\n0 200 m\n10 200 l\n10 190 l\nW\nn\n1 0 0 -1 0 200 cm\n200 0.00 0.00 -100 0 100 cm\n/Im1 Do\nQ\n"},
        {"zero width", [&](PDFDocument& d) { d.drawImage(image, 10, 20, 0, 7, 0); }, ""},
        {"negative height", [&](PDFDocument& d) { d.drawImage(image, 10, 20, 5, -1, 0); }, ""},
        {"NaN width",
         [&](PDFDocument& d) { d.drawImage(image, 10, 20, std::numeric_limits<float>::quiet_NaN(), 1, 0); }, ""},
        // A refused image leaves no open "q" behind.
        {"separation image",
         [](PDFDocument& d) {
             EXPECT_THROW(d.drawImage(makeSmart<SeparationImage>(), 0, 0, 1, 1, 0), Core::InvalidArgumentException);
         },
         ""},
        {"null image",
         [](PDFDocument& d) { EXPECT_THROW(d.drawImage(nullptr, 0, 0, 1, 1, 0), Core::InvalidArgumentException); }, ""},
        {"infinite position",
         [&](PDFDocument& d) {
             EXPECT_THROW(d.drawImage(image, std::numeric_limits<float>::infinity(), 0, 1, 1, 0),
                          Core::InvalidArgumentException);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = writeDocument(
            {{300, 200}},
            [&](PDFDocument& d, int) {
                d.setClip({});
                c.draw(d);
            },
            uncompressed());
        checkPdf(bytes);
        EXPECT_EQ(contentStream(bytes), "1 g\n" + c.content);
        EXPECT_EQ(countOf(bytes, "/Subtype /Image"), c.content.empty() ? 0 : 1);
    }
}

TEST(DrawImage, ImageRendersWithItsTopLeftCornerAtThePoint)
{
    const SmartPtr<Image> image = halves(20, 10);
    const std::string bytes = writeDocument(
        {{200, 200}, {200, 200}},
        [&](PDFDocument& d, int page) {
            if (page == 1)
                d.setTransform(Drawing::Matrix(2, 0, 0, 2, 0, 0));
            d.drawImage(image, 30, 40, 20, 10, 0);
        },
        uncompressed());
    const TempPdf pdf = checkPdf(bytes);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const int scale = page;
        const Raster raster = render(pdf, page);
        ASSERT_FALSE(raster.empty());
        const int left = 30 * scale, top = 40 * scale;
        EXPECT_EQ(raster.pixel(left + 2, top + 2), (Rgb{255, 0, 0}));
        EXPECT_EQ(raster.pixel(left + 20 * scale - 3, top + 10 * scale - 3), (Rgb{0, 0, 255}));
        EXPECT_EQ(raster.pixel(left - 2, top + 2), (Rgb{255, 255, 255}));
        EXPECT_EQ(raster.pixel(left + 2, top + 10 * scale + 2), (Rgb{255, 255, 255}));
    }
}

TEST(DrawImage, OneObjectPerImageAndVariant)
{
    const SmartPtr<Image> image = halves(4, 2);
    // Equal pixels make equal keys: a second image object of the same picture shares the resource.
    const SmartPtr<Image> copy = halves(4, 2);
    const std::string bytes = writeDocument(
        {{50, 50}, {50, 50}, {50, 50}},
        [&](PDFDocument& d, int page) {
            d.setClip({});
            d.drawImage(page == 1 ? copy : image, 5, 5, 4, 2, 0);
            if (page == 2)
                d.drawImage(image, 20, 5, 4, 2, 3);
        },
        uncompressed());
    const TempPdf pdf = checkPdf(bytes);
    EXPECT_EQ(countOf(bytes, "/Subtype /Image"), 2);
    const std::vector<ImageRow> rows = pdfImages(pdf);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].objectNumber, rows[1].objectNumber);
    EXPECT_EQ(rows[0].objectNumber, rows[2].objectNumber);
    EXPECT_NE(rows[3].objectNumber, rows[0].objectNumber);
    const std::string first = "/Im1 " + std::to_string(rows[0].objectNumber) + " 0 R\n";
    EXPECT_EQ(countOf(bytes, first), 3);
    EXPECT_EQ(countOf(bytes, "/Im2 " + std::to_string(rows[3].objectNumber) + " 0 R\n"), 1);
    EXPECT_NE(contentStream(bytes, 2).find("/Im1 Do\nQ\nq\n1 0 0 -1 0 50 cm\n4 0.00 0.00 -2 20 7 cm\n/Im2 Do\n"),
              std::string::npos);
}

TEST(DrawImage, ImagesOfUnplacedFragmentsAndCellsAreWritten)
{
    for (const int standard : {PlainPDF, PDFA1b}) {
        SCOPED_TRACE(standard);
        const std::string bytes = writeDocument(
            {{50, 50}},
            [&](PDFDocument& d, int) {
                const SmartPtr<Drawing::IOutputContext> fragment = d.createDocumentFragment(20, 20);
                fragment->drawImage(halves(4, 2), 0, 0, 4, 2, 0);
                const SmartPtr<Drawing::IOutputContext> cell = d.createPatternOutputContext(10, 10);
                cell->drawImage(halves(6, 2), 0, 0, 6, 2, 0);
                // A fragment that is placed writes its image once.
                const SmartPtr<Drawing::IOutputContext> placed = d.createDocumentFragment(20, 20);
                placed->drawImage(halves(8, 2), 0, 0, 8, 2, 0);
                d.drawDocumentFragment(placed);
                d.drawDocumentFragment(placed);
            },
            uncompressed(standard));
        checkPdf(bytes);
        EXPECT_EQ(countOf(bytes, "/Subtype /Image"), 3);
        for (const char* width : {"/Width 4\r", "/Width 6\r", "/Width 8\r"})
            EXPECT_EQ(countOf(bytes, width), 1) << width;
    }
}

} // namespace
