#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "drawpdf/drawing/Drawing.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::PathCommand;

PDFSettings plain(int standard = PlainPDF, int precision = 3)
{
    PDFSettings settings;
    settings.compressStreams = false;
    settings.standard = standard;
    settings.numberPrecision = precision;
    return settings;
}

bool near(const Rgb& actual, const Rgb& expected, int tolerance)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

struct Sample {
    int x;
    int y;
    Rgb color;
    int tolerance = 8;
};

struct RenderCase {
    const char* name;
    std::function<void(PDFDocument&)> draw;
    std::vector<Sample> samples;
};

constexpr Rgb red{255, 0, 0};
constexpr Rgb white{255, 255, 255};
constexpr Rgb blue{0, 0, 255};

TEST(PDFPageDrawing, RendersWhatWasDrawn)
{
    const RenderCase cases[] = {
        {"red rectangle",
         [](PDFDocument& d) {
             d.setStroke(nullptr);
             d.setFill(solid(255, 0, 0));
             d.drawRectangle(100, 100, 50, 50, 0, 0);
         },
         {{125, 125, red}, {95, 125, white}, {155, 125, white}}},
        {"default state: white fill, black border",
         // Half-point offsets centre the 1-point border on whole pixels.
         [](PDFDocument& d) { d.drawRectangle(20.5f, 20.5f, 60, 60, 0, 0); },
         {{50, 50, white}, {20, 50, {0, 0, 0}, 60}, {50, 80, {0, 0, 0}, 60}, {10, 50, white}}},
        {"clips intersect",
         [](PDFDocument& d) {
             d.setClip({PathCommand::rectangle(0, 0, 100, 100), PathCommand::rectangle(50, 50, 100, 100)});
             d.setStroke(nullptr);
             d.setFill(solid(255, 0, 0));
             d.drawRectangle(0, 0, 200, 200, 0, 0);
         },
         {{75, 75, red}, {25, 25, white}, {125, 125, white}, {75, 25, white}}},
        {"dashed line has gaps",
         [](PDFDocument& d) {
             auto dashed = pen(4);
             dashed->setDashArray({10, 10});
             d.setStroke(dashed);
             d.drawLine(0, 50, 200, 50);
         },
         {{5, 50, {0, 0, 0}, 40}, {15, 50, white, 40}, {25, 50, {0, 0, 0}, 40}}},
        {"ellipse fills its centre, not its box's corners",
         [](PDFDocument& d) {
             d.setStroke(nullptr);
             d.setFill(solid(0, 0, 255));
             d.drawEllipse(100, 100, 50, 30);
         },
         {{100, 100, blue}, {140, 100, blue}, {53, 72, white}, {147, 128, white}}},
        {"half-transparent red over white",
         [](PDFDocument& d) {
             d.setStroke(nullptr);
             d.setFill(solid(255, 0, 0, 0.5f));
             d.drawRectangle(0, 0, 100, 100, 0, 0);
         },
         {{50, 50, {255, 128, 128}, 3}}},
        {"path in top-left space",
         [](PDFDocument& d) {
             auto triangle = makeSmart<Drawing::Path>();
             triangle->moveTo(10, 10);
             triangle->lineTo(190, 10);
             triangle->lineTo(10, 190);
             triangle->close();
             d.setStroke(nullptr);
             d.setFill(solid(0, 0, 255));
             d.drawPath(triangle);
         },
         {{30, 30, blue}, {170, 170, white}}},
        {"even-odd fill leaves the inner square",
         [](PDFDocument& d) {
             auto frame = PathCommand::rectangle(20, 20, 160, 160)->clone();
             frame->addRectangle(60, 60, 80, 80);
             auto brush = solid(255, 0, 0);
             brush->setFillMode(Drawing::FillMode::EvenOdd);
             d.setStroke(nullptr);
             d.setFill(brush);
             d.drawPath(frame);
         },
         {{40, 40, red}, {100, 100, white}}},
    };
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = writeDocument({{200, 200}}, [&](PDFDocument& d, int) { c.draw(d); });
        const auto file = checkPdf(pdf);
        const Raster poppler = render(file, 1);
        const Raster mupdf = renderMupdf(file, 1);
        for (const Sample& s : c.samples) {
            EXPECT_TRUE(near(poppler.pixel(s.x, s.y), s.color, s.tolerance)) << "poppler at " << s.x << "," << s.y;
            EXPECT_TRUE(near(mupdf.pixel(s.x, s.y), s.color, s.tolerance)) << "mupdf at " << s.x << "," << s.y;
        }
    }
}

// The operators of one drawing call on a 100-point-high page, after the initial white fill.
std::string block(const std::function<void(PDFDocument&)>& draw, PDFSettings settings = plain())
{
    const std::string content = contentStream(writeDocument({{100, 100}}, [&](PDFDocument& d, int) {
        d.setClip({});
        draw(d);
    }, settings));
    return content.substr(content.find('\n') + 1);
}

TEST(PDFPageDrawing, OperatorsOfABlock)
{
    const struct {
        const char* name;
        std::function<void(PDFDocument&)> draw;
        std::string expected;
        PDFSettings settings = plain();
    } cases[] = {
        {"filled rectangle",
         [](PDFDocument& d) {
             d.setStroke(nullptr);
             d.setFill(solid(255, 0, 0));
             d.drawRectangle(10, 20, 30, 40, 5, 5);
         },
         "q\n1 0 0 -1 0 100 cm\n1 0 0 rg\n10 20 30 40 re\nf\nQ\n"},
        {"stroked and filled line",
         [](PDFDocument& d) {
             auto stroke = pen(2.5f, 128);
             stroke->setLineJoin(Drawing::LineJoin::Bevel);
             stroke->setStartLineCap(Drawing::LineCap::Round);
             d.setStroke(stroke);
             d.drawLine(0, 0, 50, 50);
         },
         "q\n1 0 0 -1 0 100 cm\n1 J\n2 j\n10 M\n2.5 w\n0.502 G\n1 g\n0 0 m\n50 50 l\nB\nQ\n"},
        {"dash entries each followed by a blank",
         [](PDFDocument& d) {
             auto stroke = pen(1);
             stroke->setDashArray({3, 0});
             stroke->setLineJoin(Drawing::LineJoin::Round);
             d.setStroke(stroke);
             d.setFill(nullptr);
             d.drawLine(0, 0, 1, 1);
         },
         "q\n1 0 0 -1 0 100 cm\n[3 0 ] 0 d\n0 J\n1 j\n10 M\n1 w\n0 G\n0 0 m\n1 1 l\nS\nQ\n"},
        {"all-zero dashes write no dash line",
         [](PDFDocument& d) {
             auto stroke = pen(1);
             stroke->setDashArray({0, 0});
             d.setStroke(stroke);
             d.setFill(nullptr);
             d.drawLine(0, 0, 1, 1);
         },
         "q\n1 0 0 -1 0 100 cm\n0 J\n0 j\n10 M\n1 w\n0 G\n0 0 m\n1 1 l\nS\nQ\n"},
        {"a path that starts with a line gets a move first",
         [](PDFDocument& d) {
             auto path = makeSmart<Drawing::Path>();
             path->lineTo(5, 6);
             path->bezierTo(1, 2, 3, 4, 7, 8);
             path->close();
             d.setStroke(nullptr);
             d.drawPath(path);
         },
         "q\n1 0 0 -1 0 100 cm\n1 g\n5 6 m\n5 6 l\n1 2 3 4 7 8 c\nh\nf\nQ\n"},
        {"null path writes nothing", [](PDFDocument& d) { d.drawPath(nullptr); }, ""},
        {"line without a stroke writes nothing",
         [](PDFDocument& d) {
             d.setStroke(nullptr);
             d.drawLine(0, 0, 1, 1);
         },
         ""},
        {"number precision 2 applies to path coordinates and cm scales only",
         [](PDFDocument& d) {
             d.setTransform(Drawing::Matrix(1.23456f, 0.5f, 0.25f, 2.34567f, 3.14159f, 2.71828f));
             auto path = makeSmart<Drawing::Path>();
             path->moveTo(1.23456f, 2.34567f);
             d.setStroke(nullptr);
             d.drawPath(path);
             d.drawRectangle(1.23456f, 0, 1, 1, 0, 0);
         },
         "q\n1.23 -0.5 0.25 -2.35 3.142 97.282 cm\n1 g\n1.23 2.35 m\nf\nQ\n"
         "q\n1.23 -0.5 0.25 -2.35 3.142 97.282 cm\n1 g\n1.235 0 1 1 re\nf\nQ\n",
         plain(PlainPDF, 2)},
        {"PDF/X writes RGB as CMYK",
         [](PDFDocument& d) {
             d.setStroke(nullptr);
             d.setFill(solid(255, 0, 0));
             d.drawRectangle(0, 0, 1, 1, 0, 0);
         },
         "q\n1 0 0 -1 0 100 cm\n0 1 1 0 k\n0 0 1 1 re\nf\nQ\n", plain(PDFX1a)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(block(c.draw, c.settings), c.expected);
    }
}

TEST(PDFPageDrawing, TransformTextIsReusedAcrossBlocks)
{
    const std::string content = block([](PDFDocument& d) {
        d.setStroke(nullptr);
        d.drawRectangle(0, 0, 1, 1, 0, 0);
        d.getType();
        d.drawRectangle(0, 0, 1, 1, 0, 0);
    });
    EXPECT_EQ(content, "q\n1 0 0 -1 0 100 cm\n1 g\n0 0 1 1 re\nf\nQ\nq\n1 0 0 -1 0 100 cm\n1 g\n0 0 1 1 re\nf\nQ\n");
}

TEST(PDFPageDrawing, OpacitiesShareOneStatePerPairAndAreClamped)
{
    const std::string pdf = writeDocument({{100, 100}, {100, 100}}, [](PDFDocument& d, int) {
        d.setStroke(nullptr);
        d.setFill(solid(255, 0, 0, 0.3f));
        d.drawRectangle(0, 0, 10, 10, 0, 0);
        d.setFill(solid(255, 0, 0, 0.999995f));
        d.drawRectangle(0, 0, 10, 10, 0, 0);
        d.setFill(solid(255, 0, 0, 7.0f)); // clamped to opaque
        d.drawRectangle(0, 0, 10, 10, 0, 0);
    }, plain());
    EXPECT_EQ(contentStream(pdf, 0).find("/GS1 gs\n"), contentStream(pdf, 0).rfind("/GS1 gs\n"));
    EXPECT_NE(contentStream(pdf, 1).find("/GS1 gs\n"), std::string::npos);
    EXPECT_EQ(pdf.find("/GS2"), std::string::npos);
    EXPECT_NE(pdf.find("<<\n/Type /ExtGState\n/ca 0.3\n>>\n"), std::string::npos);
    EXPECT_NE(pdf.find("/ExtGState <<\n/GS1 "), std::string::npos);
    checkPdf(pdf);
}

TEST(PDFPageDrawing, StandardsDropTransparencyWithAWarning)
{
    for (const int standard : {PDFA1b, PDFX1a}) {
        LogCapture log;
        const std::string pdf = writeDocument({{100, 100}}, [](PDFDocument& d, int) {
            d.setFill(solid(255, 0, 0, 0.5f));
            d.drawRectangle(0, 0, 10, 10, 0, 0);
        }, plain(standard));
        EXPECT_EQ(pdf.find(" gs\n"), std::string::npos);
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_EQ(log.warnings[0], Core::String::formatS(24016).toUtf8());
    }
}

TEST(PDFPageDrawing, RefusedCallsLeaveTheDocumentValid)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::function<void(PDFDocument&)> refusals[] = {
        [](PDFDocument& d) { d.setStroke(pen(-1)); d.drawLine(0, 0, 1, 1); },
        [](PDFDocument& d) { auto s = pen(1); s->setMiterLimit(0.5f); d.setStroke(s); d.drawLine(0, 0, 1, 1); },
        [](PDFDocument& d) { auto s = pen(1); s->setDashArray({2, -1}); d.setStroke(s); d.drawLine(0, 0, 1, 1); },
        [nan](PDFDocument& d) { d.drawRectangle(nan, 0, 1, 1, 0, 0); },
        [](PDFDocument& d) { d.drawLine(0, std::numeric_limits<float>::infinity(), 1, 1); },
        [nan](PDFDocument& d) { d.setTransform(Drawing::Matrix(nan, 0, 0, 1, 0, 0)); d.drawRectangle(0, 0, 1, 1, 0, 0); },
    };
    for (std::size_t i = 0; i < std::size(refusals); ++i) {
        SCOPED_TRACE(i);
        const std::string pdf = writeDocument({{100, 100}}, [&](PDFDocument& d, int) {
            EXPECT_THROW(refusals[i](d), Core::InvalidArgumentException);
            d.setTransform(Drawing::Matrix());
            d.setStroke(nullptr);
            d.setFill(solid(0, 0, 255));
            d.drawRectangle(0, 0, 100, 100, 0, 0);
        }, plain());
        const std::string content = contentStream(pdf);
        EXPECT_EQ(std::count(content.begin(), content.end(), 'q'), 1) << content;
        EXPECT_TRUE(near(render(checkPdf(pdf), 1).pixel(50, 50), blue, 2));
    }
}

TEST(PDFPageDrawing, EmptyClipPathClipsEverythingAway)
{
    const std::string pdf = writeDocument({{100, 100}}, [](PDFDocument& d, int) {
        d.setClip({makeSmart<Drawing::Path>()});
        d.setStroke(nullptr);
        d.setFill(solid(255, 0, 0));
        d.drawRectangle(0, 0, 100, 100, 0, 0);
    }, plain());
    EXPECT_NE(contentStream(pdf).find("q\n0 0 0 0 re\nW\nn\n"), std::string::npos);
    EXPECT_TRUE(near(render(checkPdf(pdf), 1).pixel(50, 50), white, 0));
}

} // namespace

namespace {

// Blocks reuse the text of the last clip list and line style: a path or stroke the host changes after
// setting it must still show in the next block.
TEST(PDFPageDrawing, ReusedTextFollowsChangedPathsAndStrokes)
{
    const std::string content = block([](PDFDocument& d) {
        auto clip = PathCommand::rectangle(0, 0, 50, 50)->clone();
        auto stroke = pen(1);
        d.setClip({clip});
        d.setStroke(stroke);
        d.setFill(nullptr);
        d.drawLine(0, 0, 1, 1);
        clip->addRectangle(10, 10, 5, 5);
        stroke->setThickness(3);
        stroke->setDashArray({2, 1});
        d.drawLine(0, 0, 1, 1);
        d.drawLine(0, 0, 1, 1);
    });
    const std::size_t second = content.find("Q\nq\n") + 2;
    const std::size_t third = content.find("Q\nq\n", second) + 2;
    const std::string first = content.substr(0, second);
    const std::string changed = content.substr(second, third - second);
    EXPECT_EQ(content.substr(third), changed);
    EXPECT_NE(first.find("1 w\n"), std::string::npos);
    EXPECT_NE(changed.find("[2 1 ] 0 d\n0 J\n0 j\n10 M\n3 w\n"), std::string::npos);
    EXPECT_EQ(std::count(first.begin(), first.end(), 'W'), 1);
    EXPECT_EQ(std::count(changed.begin(), changed.end(), 'W'), 1);
    EXPECT_NE(changed.find("10 90 m\n"), std::string::npos) << changed;
}

} // namespace
