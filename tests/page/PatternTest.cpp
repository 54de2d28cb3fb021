#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "page/PDFPatternResource.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/Refusal.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::Matrix;

constexpr Rgb red{255, 0, 0};
constexpr Rgb white{255, 255, 255};

// A square cell with a red square in its first quarter: from (0, 0) to half the size in cell space.
SmartPtr<Drawing::IOutputContext> redQuarterCell(Drawing::IOutputContext& doc, float size = 10)
{
    const SmartPtr<Drawing::IOutputContext> cell = doc.createPatternOutputContext(size, size);
    cell->setStroke(nullptr);
    cell->setFill(solid(255, 0, 0));
    cell->drawRectangle(0, 0, size / 2, size / 2, 0, 0);
    return cell;
}

struct Sample {
    int x;
    int y;
    Rgb color;
};

void expectPixels(const TempPdf& file, const std::vector<Sample>& samples, const Password& password = {})
{
    const Raster poppler = render(file, 1, 72, password);
    const Raster mupdf = renderMupdf(file, 1, 72, password);
    for (const Sample& s : samples) {
        EXPECT_LE(poppler.pixel(s.x, s.y).distance(s.color), 8) << "poppler at " << s.x << "," << s.y << ": "
                                                                 << poppler.pixel(s.x, s.y);
        EXPECT_LE(mupdf.pixel(s.x, s.y).distance(s.color), 8) << "mupdf at " << s.x << "," << s.y << ": "
                                                               << mupdf.pixel(s.x, s.y);
    }
}

// Inside a fragment nothing flips the space: a pattern placed under two translations whose numbers run
// together into the same digits ("1 0 0 1 12 3" and "1 0 0 1 1 23") is two patterns, each with its tiles
// where its own translation puts them.
TEST(Pattern, TwoTranslationsInAFragmentAreTwoPatterns)
{
    for (const Protection protection : everyProtection) {
        SCOPED_TRACE(static_cast<int>(protection));
        MemoryDocument file = startedDocument(protection);
        PDFDocument& doc = *file.document;
        // A 40-point cell tells the two apart: 12 and 1 across, 3 and 23 down.
        const SmartPtr<Drawing::IOutputContext> fragment = doc.createDocumentFragment(120, 120);
        fragment->setStroke(nullptr);
        fragment->setFill(makeSmart<Drawing::PatternBrush>(redQuarterCell(doc, 40)));
        fragment->setTransform(translation(12, 3));
        fragment->drawRectangle(0, 0, 40, 40, 0, 0);
        fragment->setTransform(translation(1, 23));
        fragment->drawRectangle(0, 40, 40, 40, 0, 0);
        doc.startPage({120, 120});
        doc.setTransform(Matrix());
        doc.drawDocumentFragment(fragment);
        doc.endPage();
        doc.endDocument();

        const std::string pdf = file.bytes();
        const Password password = passwordFor(protection);
        const TempPdf checked = checkPdf(pdf, {.password = password});
        if (protection == Protection::None) {
            EXPECT_EQ(countOf(pdf, "/Type /Pattern\n"), 2);
            const std::string first = objectWith(pdf, "/Type /Pattern\n");
            const std::string second = objectWith(pdf, "/Type /Pattern\n", pdf.find(first) + first.size());
            const std::string both = first + second;
            EXPECT_EQ(countOf(both, "/Matrix [1 0 0 1 12 3]\n"), 1) << both;
            EXPECT_EQ(countOf(both, "/Matrix [1 0 0 1 1 23]\n"), 1) << both;
            // One cell, one resource dictionary, written once for both patterns.
            const std::size_t reference = first.find("/Resources ");
            const std::string resources = first.substr(reference, first.find('\n', reference) - reference);
            EXPECT_NE(second.find(resources + "\n"), std::string::npos);
            const std::string number = resources.substr(11, resources.find(' ', 11) - 11);
            EXPECT_EQ(countOf(pdf, "\n" + number + " 0 obj\n"), 1);
        }
        // Each rectangle holds one red quarter: [12, 32) by [3, 23) under (12, 3), [1, 21) by [63, 83)
        // under (1, 23). Each red sample would be white under the other translation.
        expectPixels(checked,
                     {{20, 10, red}, {40, 10, white}, {20, 30, white}, {45, 38, white}, {8, 10, white},
                      {8, 70, red}, {30, 70, white}, {8, 92, white}, {35, 98, white}, {45, 70, white}},
                     password);
    }
}

TEST(Pattern, PatternObjectBytes)
{
    const std::string pdf = writeDocument(
        {{100, 100}},
        [](PDFDocument& doc, int) {
            const SmartPtr<Drawing::IOutputContext> cell = doc.createPatternOutputContext(10, 20);
            cell->setStroke(nullptr);
            cell->setFill(solid(255, 0, 0));
            cell->drawRectangle(0, 0, 5, 5, 0, 0);
            doc.setStroke(nullptr);
            doc.setFill(makeSmart<Drawing::PatternBrush>(cell));
            doc.drawRectangle(0, 0, 50, 50, 0, 0);
        },
        uncompressed());
    checkPdf(pdf);
    const std::string pattern = objectWith(pdf, "/Type /Pattern\n");
    const std::string number = pattern.substr(0, pattern.find(' '));
    const std::size_t reference = pattern.find("/Resources ") + 11;
    const std::string resources = pattern.substr(reference, pattern.find(' ', reference) - reference);
    const std::string content = "1 g\nq\n0 0 m\n10 0 l\n10 20 l\n0 20 l\nh\nW\nn\n1 0 0 rg\n0 0 5 5 re\nf\nQ\n";
    EXPECT_EQ(pattern, number + " 0 obj\n<<\n/Type /Pattern\n/PatternType 1\n/PaintType 1\n/TilingType 2\n"
                                "/BBox [0 0 10 20]\n/XStep 10\n/YStep 20\n/Matrix [1 0 0 -1 0 100]\n/Resources " +
                           resources + " 0 R\n/Length " + std::to_string(content.size()) + "\n>>\nstream\r\n" +
                           content + "\r\nendstream\nendobj\n");
    EXPECT_NE(pdf.find("endobj\n" + resources + " 0 obj\n<<\n/ProcSet [/PDF /ImageC /Text]\n>>\n"), std::string::npos);
    EXPECT_NE(contentStream(pdf).find("/Pattern cs\n/Pattern1 scn\n0 0 50 50 re\nf\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Pattern <<\n/Pattern1 " + number + " 0 R\r>>\n"), std::string::npos);
}

TEST(Pattern, OnePatternPerBrushAndMatrix)
{
    struct Case {
        const char* name;
        std::function<void(PDFDocument&, const SmartPtr<Drawing::PatternBrush>&)> draw;
        std::vector<std::string_view> matrices;
    };
    const Case cases[] = {
        {"same matrix twice, fill and stroke",
         [](PDFDocument& doc, const SmartPtr<Drawing::PatternBrush>& brush) {
             doc.setFill(brush);
             doc.drawRectangle(0, 0, 20, 20, 0, 0);
             doc.setStroke(makeSmart<Drawing::Stroke>(brush, 4.0f));
             doc.drawLine(0, 50, 90, 50);
         },
         {"/Matrix [1 0 0 -1 0 100]\n"}},
        {"another matrix",
         [](PDFDocument& doc, const SmartPtr<Drawing::PatternBrush>& brush) {
             doc.setFill(brush);
             doc.drawRectangle(0, 0, 20, 20, 0, 0);
             doc.setTransform(translation(10, 20));
             doc.drawRectangle(0, 0, 20, 20, 0, 0);
         },
         {"/Matrix [1 0 0 -1 0 100]\n", "/Matrix [1 0 0 -1 10 80]\n"}},
        {"the brush's offset moves the tiles",
         [](PDFDocument& doc, const SmartPtr<Drawing::PatternBrush>& brush) {
             brush->setOffset({3, 4});
             doc.setFill(brush);
             doc.drawRectangle(0, 0, 20, 20, 0, 0);
         },
         {"/Matrix [1 0 0 -1 3 96]\n"}},
        {"the brush's own transformation replaces every pending one",
         [](PDFDocument& doc, const SmartPtr<Drawing::PatternBrush>& brush) {
             brush->setMatrix(Matrix(2, 0, 0, 2, 5, 6));
             doc.setFill(brush);
             doc.drawRectangle(0, 0, 20, 20, 0, 0);
             doc.setTransform(translation(10, 20));
             doc.drawRectangle(0, 0, 20, 20, 0, 0);
         },
         {"/Matrix [2 0 0 2 5 6]\n", "/Matrix [2 0 0 2 5 6]\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = writeDocument(
            {{100, 100}},
            [&](PDFDocument& doc, int) {
                doc.setStroke(nullptr);
                c.draw(doc, makeSmart<Drawing::PatternBrush>(redQuarterCell(doc)));
            },
            uncompressed());
        checkPdf(pdf);
        EXPECT_EQ(countOf(pdf, "/Type /Pattern\n"), static_cast<int>(c.matrices.size()));
        std::size_t from = 0;
        for (const std::string_view matrix : c.matrices) {
            const std::string pattern = objectWith(pdf, "/Type /Pattern\n", from);
            EXPECT_NE(pattern.find(matrix), std::string::npos) << pattern;
            from = pdf.find(pattern, from) + pattern.size();
        }
    }
    const std::string stroked = writeDocument(
        {{100, 100}},
        [](PDFDocument& doc, int) {
            doc.setStroke(makeSmart<Drawing::Stroke>(makeSmart<Drawing::PatternBrush>(redQuarterCell(doc)), 4.0f));
            doc.drawLine(0, 50, 90, 50);
        },
        uncompressed());
    EXPECT_NE(contentStream(stroked).find("/Pattern CS\n/Pattern1 SCN\n"), std::string::npos);
}

TEST(Pattern, KeysKeepTheMatrixNumbersApart)
{
    const Core::String brush = u"Pattern|7";
    EXPECT_NE(PDFPatternResource::makeKey(brush, translation(12, 3)), PDFPatternResource::makeKey(brush, translation(1, 23)));
    EXPECT_NE(PDFPatternResource::makeKey(u"Pattern|1", translation(0, 0)),
              PDFPatternResource::makeKey(u"Pattern|", Matrix(11, 0, 0, 1, 0, 0)));
    EXPECT_EQ(PDFPatternResource::makeKey(brush, translation(12, 3)), PDFPatternResource::makeKey(brush, translation(12, 3)));
}

TEST(Pattern, TilesOnAPageFollowTheHostSpace)
{
    const std::string pdf = writeDocument({{100, 100}}, [](PDFDocument& doc, int) {
        doc.setStroke(nullptr);
        doc.setFill(makeSmart<Drawing::PatternBrush>(redQuarterCell(doc), Drawing::PointF(5, 0)));
        doc.drawRectangle(20, 30, 40, 40, 0, 0);
    });
    const TempPdf checked = checkPdf(pdf);
    // The cell runs down the page as the host's space does, from (5, 0): red on [25, 30) by [30, 35).
    expectPixels(checked, {{27, 32, red}, {37, 42, red}, {22, 32, white}, {27, 37, white}, {15, 35, white}});
}

TEST(Pattern, BrushesMustPaintWithAPatternCell)
{
    MemoryDocument file;
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.startPage({100, 100});
    // Refused by the setter, so the drawing that follows still paints.
    MemoryDocument other;
    other.document->startDocument();
    const SmartPtr<Drawing::IOutputContext> cells[] = {doc.createDocumentFragment(10, 10), nullptr,
                                                        other.document->createPatternOutputContext(10, 10)};
    const int messages[] = {24056, 24055, 24056};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto brush = makeSmart<Drawing::PatternBrush>(cells[i]);
        EXPECT_EQ(refusalOf([&] { doc.setFill(brush); }), messages[i]);
        EXPECT_EQ(refusalOf([&] { doc.setStroke(makeSmart<Drawing::Stroke>(brush, 1.0f)); }), messages[i]);
        EXPECT_EQ(refusalOf([&] { doc.drawRectangle(0, 0, 10, 10, 0, 0); }), -1);
    }
    for (const float size : {0.0f, -5.0f, NAN})
        EXPECT_THROW(doc.createPatternOutputContext(size, 10), Core::InvalidArgumentException) << size;
    doc.endPage();
    doc.endDocument();
    checkPdf(file.bytes());
}

} // namespace
