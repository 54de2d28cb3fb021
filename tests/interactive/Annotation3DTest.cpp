// 3D annotations: the annotation with its U3D stream and preview appearance, their place in the file,
// what readers show, and the calls that are refused or left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFHyperLink.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/FileReadBack.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::Image;
using Drawing::Object3D;

const Drawing::SizeF page800{600, 800};

// Red top left, green top right, blue bottom left, yellow bottom right.
SmartPtr<Image> quarters(int width, int height)
{
    Core::ByteArray pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            pixels.append(bottom ? (right ? Core::ByteArray{255, 255, 0} : Core::ByteArray{0, 0, 255})
                                 : (right ? Core::ByteArray{0, 255, 0} : Core::ByteArray{255, 0, 0}));
        }
    }
    return Image::fromPixels(width, height, 8, Drawing::ColorSpace::getDeviceRGB(), std::move(pixels));
}

// The PDF side never looks inside the model: bytes a text channel would mangle show that it is copied.
const Core::ByteArray modelBytes{0x55, 0x33, 0x44, 0x00, 0x0D, 0x0A, 0xFF, 0x28, 0x29, 0x5C, 0x0A};

SmartPtr<Object3D> model(SmartPtr<Image> preview = quarters(400, 200), Core::String lighting = u"CAD")
{
    return makeSmart<Object3D>(modelBytes, std::move(preview), std::move(lighting));
}

TEST(Annotation3D, WritesTheAnnotationThenItsStreamThenItsAppearance)
{
    // The page transform holds only the y-flip: the box's corners (100, 50) and (300, 150) land at
    // (100, 750) and (300, 650).
    const std::string pdf = writeDocument(
        {page800}, [](PDFDocument& doc, int) { doc.draw3DObject(model(), 100, 50, 200, 100); }, losslessImages());
    const TempPdf checked = checkPdf(pdf);

    const std::string annotation = objectWith(pdf, "/Subtype /3D\n");
    const int number = std::atoi(annotation.c_str());
    const int stream = referenceAfter(annotation, "/3DD ");
    const int appearance = referenceAfter(annotation, "/N ");
    EXPECT_EQ(annotation, std::to_string(number) + " 0 obj\n<<\n/Type/Annot\n/Subtype /3D\n/3DV 0\n"
                              "/Rect [ 100 750 300 650 ]\n/3DD " + std::to_string(stream) + " 0 R\n/AP\n<<\n/N " +
                              std::to_string(appearance) + " 0 R>>\n>>\nendobj\n");
    EXPECT_NE(pdf.find("/Annots [" + std::to_string(number) + " 0 R ]\n"), std::string::npos);

    // The stream follows the annotation directly; the length entry shares the default view's line.
    const std::size_t streamAt = objectOffset(pdf, stream);
    EXPECT_EQ(streamAt, objectOffset(pdf, number) + annotation.size());
    const std::string u3d(modelBytes.view());
    EXPECT_EQ(objectWith(pdf, "/Subtype /U3D\n", streamAt),
              std::to_string(stream) + " 0 obj\n<<\n/Type /3D\n/Subtype /U3D\n"
                  "/VA [ << /Type /3DView /MS /U3D /LS << /Subtype /CAD >> >> ]/Length 11\n>>\nstream\r\n" + u3d +
                  "\r\nendstream\nendobj\n");

    // A 400 x 200 preview in a 200 x 100 box: half the pixel size, turned upright within the box height.
    const std::string form = objectWith(pdf, "/Subtype /Form\n", streamAt);
    EXPECT_GT(objectOffset(pdf, appearance), streamAt);
    EXPECT_EQ(std::atoi(form.c_str()), appearance);
    EXPECT_NE(form.find("/BBox [0 0 200 100]\n"), std::string::npos);
    EXPECT_NE(form.find("\n0.5 0 0 -0.5 0 100 cm\n400 0.00 0.00 -200 0 200 cm\n/Im1 Do\nQ\n"), std::string::npos);
    EXPECT_EQ(form.find("/Matrix"), std::string::npos);
}

TEST(Annotation3D, RectAndPreviewFollowThePageTransform)
{
    const struct {
        const char* name;
        Drawing::Matrix transform;
        const char* rect;
        Drawing::RectF shown; // where the box lands on the page, top-left space
    } cases[] = {
        {"identity", Drawing::Matrix(), "/Rect [ 100 750 300 650 ]", {100, 50, 200, 100}},
        {"translated", translation(10, 20), "/Rect [ 110 730 310 630 ]", {110, 70, 200, 100}},
        {"scaled", Drawing::Matrix(2, 0, 0, 2, 0, 0), "/Rect [ 200 700 600 500 ]", {200, 100, 400, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = writeDocument({{700, 800}}, [&](PDFDocument& doc, int) {
            doc.setTransform(c.transform);
            doc.draw3DObject(model(), 100, 50, 200, 100);
        }, losslessImages());
        EXPECT_NE(objectWith(pdf, "/Subtype /3D\n").find(c.rect), std::string::npos);
        const TempPdf checked = checkPdf(pdf);
        // The preview fills the box upright in both renderers, whatever the scale.
        for (const Raster& raster : {render(checked, 1), renderMupdf(checked, 1)}) {
            const auto at = [&](float fx, float fy) {
                return raster.pixel(static_cast<int>(c.shown.x + fx * c.shown.width),
                                    static_cast<int>(c.shown.y + fy * c.shown.height));
            };
            EXPECT_EQ(at(0.25f, 0.25f), (Rgb{255, 0, 0}));
            EXPECT_EQ(at(0.75f, 0.25f), (Rgb{0, 255, 0}));
            EXPECT_EQ(at(0.25f, 0.75f), (Rgb{0, 0, 255}));
            EXPECT_EQ(at(0.75f, 0.75f), (Rgb{255, 255, 0}));
            EXPECT_EQ(raster.pixel(static_cast<int>(c.shown.x) - 3, static_cast<int>(c.shown.y) + 5),
                      (Rgb{255, 255, 255}));
        }
    }
}

TEST(Annotation3D, EachDrawingIsItsOwnAnnotationAfterEveryLink)
{
    MemoryDocument file(losslessImages());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.startPage(page800);
    doc.setTransform(Drawing::Matrix());
    const SmartPtr<Object3D> shared = model();
    doc.draw3DObject(shared, 10, 10, 100, 50);
    doc.draw3DObject(model(quarters(4, 2), u"Day"), 200, 10, 100, 50);
    doc.addHyperLink(makeSmart<PDFHyperLink>(0, Drawing::RectF(10, 300, 50, 20), Core::String(u"https://example.org/")));
    doc.endPage();
    doc.startPage(page800);
    doc.addHyperLink(makeSmart<PDFHyperLink>(1, Drawing::RectF(10, 300, 50, 20), 0, 0.0f, 0.0f));
    doc.draw3DObject(shared, 10, 10, 100, 50);
    doc.endPage();
    doc.endDocument();
    const std::string pdf = file.bytes();
    checkPdf(pdf);

    const std::size_t first = pdf.find("/Subtype /Link\n"), second = pdf.find("/Subtype /Link\n", first + 1);
    std::vector<std::size_t> annotations;
    for (std::size_t at = pdf.find("/Subtype /3D\n"); at != std::string::npos; at = pdf.find("/Subtype /3D\n", at + 1))
        annotations.push_back(at);
    ASSERT_EQ(annotations.size(), 3u);
    EXPECT_LT(second, annotations[0]);
    // In the order of the calls, each with its own stream and appearance, the same object drawn twice too.
    EXPECT_NE(objectWith(pdf, "/Subtype /3D\n", annotations[0]).find("/Rect [ 10 790 110 740 ]"), std::string::npos);
    EXPECT_NE(objectWith(pdf, "/Subtype /3D\n", annotations[1]).find("/Rect [ 200 790 300 740 ]"), std::string::npos);
    std::vector<int> numbers;
    for (const std::size_t at : annotations) {
        const std::string annotation = objectWith(pdf, "/Subtype /3D\n", at);
        numbers.push_back(std::atoi(annotation.c_str()));
        for (const std::string_view key : {"/3DD ", "/N "})
            numbers.push_back(referenceAfter(annotation, key));
    }
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(countOf(pdf, "/Subtype /U3D\n"), 3);
    EXPECT_EQ(countOf(pdf, "/LS << /Subtype /Day >>"), 1);

    // Each page lists its links first, then its 3D annotations in the order of the calls.
    const int link = std::atoi(objectWith(pdf, "/Subtype /Link\n").c_str());
    EXPECT_NE(pdf.find("/Annots [" + std::to_string(link) + " 0 R " + std::to_string(numbers[0]) + " 0 R " +
                       std::to_string(numbers[3]) + " 0 R ]"),
              std::string::npos);
}

TEST(Annotation3D, ReadersFindTheModelAndItsDefaultView)
{
    for (const Protection protection : everyProtection) {
        SCOPED_TRACE(static_cast<int>(protection));
        MemoryDocument file = startedDocument(protection);
        PDFDocument& doc = *file.document;
        doc.startPage(page800);
        doc.setTransform(Drawing::Matrix());
        doc.draw3DObject(model(), 100, 50, 200, 100);
        doc.endPage();
        doc.endDocument();
        const Password password = passwordFor(protection);
        const TempPdf checked = checkPdf(file.bytes(), {.password = password});

        const nlohmann::json objects = qpdfObjects(checked, password);
        const nlohmann::json* annotation = nullptr;
        for (const auto& [key, object] : objects.items()) {
            if (object.contains("value") && object["value"].is_object() && object["value"].value("/Subtype", "") == "/3D")
                annotation = &object["value"];
        }
        ASSERT_NE(annotation, nullptr);
        EXPECT_EQ((*annotation)["/Type"], "/Annot");
        EXPECT_EQ((*annotation)["/3DV"], 0);
        EXPECT_EQ(streamData(objects, (*annotation)["/3DD"]), std::string(modelBytes.view()));
        const nlohmann::json& stream = resolve(objects, (*annotation)["/3DD"]);
        EXPECT_EQ(stream["/Type"], "/3D");
        EXPECT_EQ(stream["/Subtype"], "/U3D");
        EXPECT_EQ(stream["/VA"][0]["/LS"]["/Subtype"], "/CAD");
        const nlohmann::json& form = resolve(objects, (*annotation)["/AP"]["/N"]);
        EXPECT_EQ(form["/Subtype"], "/Form");
        const nlohmann::json& images = resolve(objects, form["/Resources"])["/XObject"];
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(resolve(objects, images.begin().value())["/Width"], 400);
        // The page shows the preview where the box is (JPEG-compressed in the compressed documents).
        EXPECT_LE(render(checked, 1, 72, password).pixel(120, 70).distance(Rgb{255, 0, 0}), 40);
    }
}

TEST(Annotation3D, RefusedCallsLeaveAValidDocument)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    MemoryDocument file(losslessImages());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    EXPECT_THROW(doc.draw3DObject(model(), 0, 0, 10, 10), Core::Exception) << "no page";
    doc.startPage(page800);
    doc.setTransform(Drawing::Matrix());
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"null object", [&] { doc.draw3DObject(nullptr, 0, 0, 10, 10); }},
        {"null preview", [&] { doc.draw3DObject(model(nullptr), 0, 0, 10, 10); }},
        {"NaN position", [&] { doc.draw3DObject(model(), nan, 0, 10, 10); }},
        {"infinite height", [&] { doc.draw3DObject(model(), 0, 0, 10, infinity); }},
        {"no width", [&] { doc.draw3DObject(model(), 0, 0, 0, 10); }},
        {"negative height", [&] { doc.draw3DObject(model(), 0, 0, 10, -1); }},
        {"box beyond the numbers", [&] {
             doc.setTransform(Drawing::Matrix(3e38f, 0, 0, 3e38f, 0, 0));
             doc.draw3DObject(model(), 0, 0, 10, 10);
         }},
        // Finite, but written as integers no reader holds.
        {"height of the largest float", [&] { doc.draw3DObject(model(), 0, 0, 10, std::numeric_limits<float>::max()); }},
        {"box past the numbers on the page", [&] {
             doc.setTransform(Drawing::Matrix(4, 0, 0, 4, 0, 0));
             doc.draw3DObject(model(), 0, 0, 1e9f, 10);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.call(), Core::InvalidArgumentException);
    }
    EXPECT_THROW(makeSmart<Object3D>(modelBytes, quarters(2, 2), u""), Core::InvalidArgumentException);
    doc.setTransform(Drawing::Matrix());
    doc.draw3DObject(model(), 10, 10, 100, 50);
    doc.endPage();
    doc.endDocument();

    // No refused call took a number or left a reference: every number has its object.
    const std::string pdf = file.bytes();
    checkPdf(pdf);
    EXPECT_EQ(countOf(pdf, "/Subtype /3D\n"), 1);
    EXPECT_EQ(countOf(pdf, " 0 obj\n"), trailerSize(pdf) - 1);
}

TEST(Annotation3D, StandardsWithoutItLeaveItOutWithAWarning)
{
    const std::string warning = Core::String::formatS(24022).toUtf8();
    for (const int standard : {PDFA1b, PDFA1a, PDFX1a}) {
        SCOPED_TRACE(standard);
        const auto write = [&](int calls) {
            PDFSettings settings = losslessImages(standard);
            return writeDocument({page800}, [&](PDFDocument& doc, int) {
                for (int i = 0; i < calls; ++i)
                    doc.draw3DObject(model(), 10, 10, 100, 50);
            }, settings);
        };
        const std::string without = write(0);
        LogCapture log;
        const std::string pdf = write(2);
        EXPECT_EQ(log.warnings, (std::vector<std::string>{warning, warning}));
        EXPECT_EQ(pdf.find("/3D"), std::string::npos);
        EXPECT_EQ(pdf.find("/Annots"), std::string::npos);
        EXPECT_EQ(trailerSize(pdf), trailerSize(without));
        if (standard == PDFX1a)
            expectPdfX1a(pdf);
        else
            expectPdfA1(pdf, standard == PDFA1a ? 'A' : 'B');
    }
}

} // namespace
