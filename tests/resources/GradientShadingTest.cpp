#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Application.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/PdfJs.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::GradientUnits;

struct Stop {
    float position;
    SmartPtr<Drawing::Color> color;
};

SmartPtr<Drawing::Color> rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Drawing::Color::fromRGB(r, g, b); }

template <class Brush>
SmartPtr<Brush> withStops(SmartPtr<Brush> brush, const std::vector<Stop>& stops)
{
    for (const Stop& stop : stops)
        brush->addStop(stop.position, stop.color);
    return brush;
}

SmartPtr<Drawing::GradientBrush> linear(float x1, float y1, float x2, float y2, const std::vector<Stop>& stops,
                                        GradientUnits units = GradientUnits::BoundingBox)
{
    return withStops(makeSmart<Drawing::LinearGradientBrush>(x1, y1, x2, y2, units), stops);
}

SmartPtr<Drawing::GradientBrush> radial(float cx, float cy, float r, const std::vector<Stop>& stops,
                                        GradientUnits units = GradientUnits::BoundingBox)
{
    return withStops(makeSmart<Drawing::RadialGradientBrush>(cx, cy, r, 0.0f, units), stops);
}

const std::vector<Stop> redToBlue() { return {{0, rgb(255, 0, 0)}, {1, rgb(0, 0, 255)}}; }

// A document of one page on which draw fills with gradients, without a stroke unless draw sets one.
std::string gradientDocument(Drawing::SizeF page, const std::function<void(PDFDocument&)>& draw,
                             PDFSettings settings = uncompressed())
{
    return writeDocument({page}, [&](PDFDocument& d, int) {
        d.setClip({});
        d.setStroke(nullptr);
        draw(d);
    }, settings);
}

std::string fillRectangle(const SmartPtr<Drawing::Brush>& brush, Drawing::RectF box, PDFSettings settings = uncompressed(),
                          Drawing::SizeF page = {200, 200})
{
    return gradientDocument(page, [&](PDFDocument& d) {
        d.setFill(brush);
        d.drawRectangle(box.x, box.y, box.width, box.height, 0, 0);
    }, settings);
}

// The number of the index-th object whose dictionary starts with the text.
int objectWith(const std::string& pdf, const std::string& text, int index = 0)
{
    std::size_t at = 0;
    for (int i = 0; i <= index; ++i) {
        at = pdf.find(" 0 obj\n" + text, at + 1);
        if (at == std::string::npos)
            return -1;
    }
    const std::size_t start = pdf.rfind('\n', at) + 1;
    return std::stoi(pdf.substr(start, at - start));
}

// The number of the stitching function of a shading: it is numbered when the shading is written, and
// its stop functions take the numbers after it.
int functionOf(const std::string& shading)
{
    const std::size_t at = shading.find("/Function ");
    return at == std::string::npos ? -1 : std::stoi(shading.substr(at + 10));
}

// Replaces "{S}" (the first shading in the file), "{F}" (its stitching function) and "{F1}", "{F2}",
// ... (its stop functions) by their numbers.
std::string numbered(std::string text, const std::string& pdf)
{
    const int shading = objectWith(pdf, "<<\n/ShadingType");
    const int function = functionOf(objectNumbered(pdf, shading));
    const auto replace = [&text](const std::string& what, int number) {
        for (std::size_t at; (at = text.find(what)) != std::string::npos;)
            text.replace(at, what.size(), std::to_string(number));
    };
    replace("{S}", shading);
    replace("{F}", function);
    for (int i = 1; i <= 9; ++i)
        replace("{F" + std::to_string(i) + "}", function + i);
    return text;
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The first shading object, its stop functions and its stitching function, in the order of the file.
std::string shadingObjects(const std::string& pdf)
{
    const int shading = objectWith(pdf, "<<\n/ShadingType");
    std::string text = objectNumbered(pdf, shading);
    const int function = functionOf(text);
    for (int n = function + 1; objectNumbered(pdf, n).find("/FunctionType 2") != std::string::npos; ++n)
        text += objectNumbered(pdf, n);
    return text + objectNumbered(pdf, function);
}

TEST(GradientShading, ShadingAndFunctionBytes)
{
    const struct {
        const char* name;
        SmartPtr<Drawing::GradientBrush> brush;
        Drawing::RectF box;
        std::string expected;
    } cases[] = {
        {"horizontal over a box: the axis along its top edge",
         linear(0, 0, 1, 0, redToBlue()), {10, 20, 100, 50},
         "{S} 0 obj\n<<\n/ShadingType 2\n/ColorSpace /DeviceRGB\n/Coords [10 20 110 20]\n/Function {F} 0 R\n"
         "/Extend [true true]\n>>\nendobj\n"
         "{F1} 0 obj\n<<\n/FunctionType 2\n/Domain [0.0 1.0]\n/C0 [1 0 0]\n/C1 [0 0 1]\n/N 1\n>>\nendobj\n"
         "{F} 0 obj\n<<\n/FunctionType 3\n/Domain [0 1]\n/Functions [{F1} 0 R ]\n/Bounds []\n/Encode [0 1 ]\n>>\nendobj\n"},
        {"diagonal: the axis stands at right angles to the lines of equal colour",
         linear(0, 0, 1, 1, redToBlue()), {10, 20, 100, 50}, "/Coords [10 20 50 100]\n"},
        {"from the top-right corner", linear(1, 0, 0, 1, redToBlue()), {10, 20, 100, 50}, "/Coords [110 20 70 100]\n"},
        {"vertical: remapped along y only",
         linear(0, 0, 0, 1, {{0.5f, rgb(255, 0, 0)}, {1, rgb(0, 0, 255)}}), {10, 20, 100, 50}, "/Coords [10 45 10 70]\n"},
        {"absolute axis, stops at 0.25 and 0.75",
         linear(0, 0, 100, 0, {{0.25f, rgb(255, 0, 0)}, {0.75f, rgb(0, 0, 255)}}, GradientUnits::UserSpace), {0, 0, 100, 10},
         "/Coords [25 0 75 0]\n"},
        {"an axis that ends at the origin is painted",
         linear(100, 100, 0, 0, redToBlue(), GradientUnits::UserSpace), {5, 5, 100, 100}, "/Coords [100 100 0 0]\n"},
        {"radial over an elliptical box",
         radial(0.5f, 0.5f, 1, redToBlue()), {0, 0, 200, 100},
         "{S} 0 obj\n<<\n/ShadingType 3\r/ColorSpace /DeviceRGB\n/Coords [100 50 0 100 50 100]\r/Function {F} 0 R\r"
         "/Extend [true true]\r>>\nendobj\n"},
        {"three stops: two functions, one bound",
         linear(0, 0, 1, 0, {{0, rgb(255, 0, 0)}, {0.5f, rgb(0, 255, 0)}, {1, rgb(0, 0, 255)}}), {0, 0, 100, 100},
         "{F1} 0 obj\n<<\n/FunctionType 2\n/Domain [0.0 1.0]\n/C0 [1 0 0]\n/C1 [0 1 0]\n/N 1\n>>\nendobj\n"
         "{F2} 0 obj\n<<\n/FunctionType 2\n/Domain [0.0 1.0]\n/C0 [0 1 0]\n/C1 [0 0 1]\n/N 1\n>>\nendobj\n"
         "{F} 0 obj\n<<\n/FunctionType 3\n/Domain [0 1]\n/Functions [{F1} 0 R {F2} 0 R ]\n/Bounds [0.5 ]\n"
         "/Encode [0 1 0 1 ]\n>>\nendobj\n"},
        {"stops at 0.2, 0.4 and 0.8: a bound of one third",
         linear(0, 0, 1, 0, {{0.2f, rgb(255, 128, 0)}, {0.4f, rgb(0, 255, 0)}, {0.8f, rgb(0, 0, 255)}}), {0, 0, 100, 100},
         "/C0 [1 0.502 0]\n"},
        {"", linear(0, 0, 1, 0, {{0.2f, rgb(255, 128, 0)}, {0.4f, rgb(0, 255, 0)}, {0.8f, rgb(0, 0, 255)}}),
         {0, 0, 100, 100}, "/Bounds [0.333 ]\n"},
        {"stops are sorted",
         linear(0, 0, 1, 0, {{1, rgb(0, 0, 255)}, {0, rgb(255, 0, 0)}}), {0, 0, 100, 100},
         "/C0 [1 0 0]\n/C1 [0 0 1]\n"},
        {"CMYK stops unscaled",
         linear(0, 0, 1, 0, {{0, Drawing::Color::fromCMYK(0.1, 0.2, 0.3, 0.4)}, {1, Drawing::Color::fromCMYK(1, 0, 0, 0)}}),
         {0, 0, 100, 100}, "/ColorSpace /DeviceCMYK\n"},
        {"", linear(0, 0, 1, 0, {{0, Drawing::Color::fromCMYK(0.1, 0.2, 0.3, 0.4)}, {1, Drawing::Color::fromCMYK(1, 0, 0, 0)}}),
         {0, 0, 100, 100}, "/C0 [0.1 0.2 0.3 0.4]\n/C1 [1 0 0 0]\n"},
        {"gray stops", linear(0, 0, 1, 0, {{0, Drawing::Color::fromGray(51)}, {1, Drawing::Color::fromGray(255)}}),
         {0, 0, 100, 100}, "/ColorSpace /DeviceGray\n"},
        {"", linear(0, 0, 1, 0, {{0, Drawing::Color::fromGray(51)}, {1, Drawing::Color::fromGray(255)}}),
         {0, 0, 100, 100}, "/C0 [0.2]\n/C1 [1]\n"},
        {"a stop pair at one position is a step, not an interval",
         linear(0, 0, 1, 0, {{0, rgb(255, 0, 0)}, {0.5f, rgb(0, 255, 0)}, {0.5f, rgb(0, 0, 255)}, {1, rgb(0, 0, 0)}}),
         {0, 0, 100, 100}, "/Functions [{F1} 0 R {F2} 0 R ]\n/Bounds [0.5 ]\n/Encode [0 1 0 1 ]\n"},
        {"every stop at one position: a step there, the axis spans both sides",
         linear(0, 0, 1, 0, {{0.5f, rgb(255, 0, 0)}, {0.5f, rgb(0, 0, 255)}}), {0, 0, 100, 100},
         "/Coords [-50 0 150 0]\n"},
        {"", linear(0, 0, 1, 0, {{0.5f, rgb(255, 0, 0)}, {0.5f, rgb(0, 0, 255)}}), {0, 0, 100, 100},
         "/C0 [1 0 0]\n/C1 [1 0 0]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = fillRectangle(c.brush, c.box);
        const std::string objects = shadingObjects(pdf);
        EXPECT_NE(objects.find(numbered(c.expected, pdf)), std::string::npos) << objects;
        EXPECT_EQ(pdf.find("nan"), std::string::npos);
        checkPdf(pdf);
    }
}

TEST(GradientShading, OperatorsOfAGradientBlock)
{
    auto evenOdd = linear(0, 0, 1, 0, redToBlue());
    evenOdd->setFillMode(Drawing::FillMode::EvenOdd);
    const struct {
        const char* name;
        std::function<void(PDFDocument&)> draw;
        std::string expected;
    } cases[] = {
        {"the path clips, the shading paints in a q/Q of its own",
         [](PDFDocument& d) {
             d.setFill(linear(0, 0, 1, 0, redToBlue()));
             d.drawRectangle(10, 20, 100, 50, 0, 0);
         },
         "q\n1 0 0 -1 0 200 cm\nq\n10 20 100 50 re\nW n\rq\r/Gradient1 sh\rQ\rQ\nQ\n"},
        {"the brush matrix goes before sh",
         [](PDFDocument& d) {
             auto brush = linear(0, 0, 1, 1, redToBlue());
             Drawing::Matrix shift;
             shift.translate(30, 5);
             brush->setMatrix(shift);
             d.setFill(brush);
             d.drawRectangle(10, 20, 100, 50, 0, 0);
         },
         "q\n1 0 0 -1 0 200 cm\nq\n10 20 100 50 re\nW n\rq\r1 0 0 1 30 5 cm\n/Gradient1 sh\rQ\rQ\nQ\n"},
        {"radial: a circle stretched to the box's ellipse",
         [](PDFDocument& d) {
             d.setFill(radial(0.5f, 0.5f, 1, redToBlue()));
             d.drawRectangle(0, 0, 200, 100, 0, 0);
         },
         "q\n1 0 0 -1 0 200 cm\nq\n0 0 200 100 re\nW n\rq\r1 0 0 0.5 0 25 cm\n/Gradient1 sh\rQ\rQ\nQ\n"},
        {"even-odd paths clip even-odd",
         [&](PDFDocument& d) {
             d.setFill(evenOdd);
             d.drawRectangle(10, 20, 100, 50, 0, 0);
         },
         "q\n1 0 0 -1 0 200 cm\nq\n10 20 100 50 re\nW* n\rq\r/Gradient1 sh\rQ\rQ\nQ\n"},
        {"the stroke comes after the clip is undone",
         [](PDFDocument& d) {
             d.setStroke(makeSmart<Drawing::Stroke>(rgb(0, 0, 0), 2.0f));
             d.setFill(linear(0, 0, 1, 0, redToBlue()));
             d.drawRectangle(10, 20, 100, 50, 0, 0);
         },
         "q\n1 0 0 -1 0 200 cm\nq\n10 20 100 50 re\nW n\rq\r/Gradient1 sh\rQ\rQ\n0 J\n0 j\n10 M\n2 w\n0 G\n"
         "10 20 100 50 re\nS\nQ\n"},
        {"a radius of 0 paints nothing and still ends the path",
         [](PDFDocument& d) {
             d.setFill(radial(0.5f, 0.5f, 0, redToBlue()));
             d.drawRectangle(10, 20, 100, 50, 0, 0);
         },
         "q\n1 0 0 -1 0 200 cm\nq\n10 20 100 50 re\nn\nQ\nQ\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = gradientDocument({200, 200}, c.draw);
        const std::string content = contentStream(pdf);
        EXPECT_EQ(content.substr(content.find('\n') + 1), c.expected);
        checkPdf(pdf);
    }
}

TEST(GradientShading, NothingToPaintWritesNoShading)
{
    const std::string pdf = gradientDocument({200, 200}, [](PDFDocument& d) {
        d.setFill(radial(0.5f, 0.5f, 0, redToBlue()));
        d.drawEllipse(50, 50, 20, 20);
        d.setFill(linear(0.5f, 0.5f, 0.5f, 0.5f, redToBlue()));
        d.drawRectangle(10, 10, 50, 50, 0, 0);
        // A shape without area: an empty path would clip nothing away.
        d.setFill(linear(0, 0, 200, 0, redToBlue(), GradientUnits::UserSpace));
        d.drawPath(makeSmart<Drawing::Path>());
        d.drawRectangle(10, 10, 0, 50, 0, 0);
    }, uncompressed(PDFA1b));
    EXPECT_EQ(pdf.find("/Shading"), std::string::npos);
    EXPECT_EQ(pdf.find(" sh\r"), std::string::npos);
    const auto file = checkPdf(pdf);
    EXPECT_EQ(render(file, 1).pixel(150, 150), (Rgb{255, 255, 255}));
}

TEST(GradientShading, OneShadingPerBrushAndBox)
{
    const auto brush = linear(0, 0, 1, 0, redToBlue());
    const std::string pdf = writeDocument({{200, 200}, {200, 200}}, [&](PDFDocument& d, int page) {
        d.setStroke(nullptr);
        d.setFill(brush);
        d.drawRectangle(10, 10, 50, 50, 0, 0);
        d.drawRectangle(10, 10, 50, 50, 0, 0);
        d.setFill(linear(0, 0, 1, 0, redToBlue())); // an equal brush
        d.drawRectangle(10, 10, 50, 50, 0, 0);
        if (page == 1) {
            // Boxes whose four numbers run together into the same digits.
            d.drawRectangle(1, 23, 4, 5, 0, 0);
            d.drawRectangle(12, 3, 4, 5, 0, 0);
        }
    }, uncompressed());
    EXPECT_EQ(count(pdf, "/ShadingType 2\n"), 3);
    EXPECT_EQ(count(contentStream(pdf, 0), "/Gradient1 sh"), 3);
    EXPECT_EQ(count(contentStream(pdf, 1), "/Gradient1 sh"), 3);
    EXPECT_EQ(count(contentStream(pdf, 1), "/Gradient2 sh"), 1);
    EXPECT_EQ(count(contentStream(pdf, 1), "/Gradient3 sh"), 1);
    EXPECT_EQ(count(pdf, "/Shading <<\n/Gradient1 "), 2);
    checkPdf(pdf);
}

// The colour a renderer should show where a gradient of these stops is at t (pad beyond the ends).
Rgb colourAt(const std::vector<Stop>& stops, double t)
{
    const auto levels = [](const Stop& stop) {
        const auto c = stop.color->toRGB();
        return std::array<double, 3>{double(c->getR()), double(c->getG()), double(c->getB())};
    };
    std::array<double, 3> value = levels(stops.front());
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t >= stops[i].position) {
            value = levels(stops[i]);
            continue;
        }
        if (t > stops[i - 1].position) {
            const double f = (t - stops[i - 1].position) / (stops[i].position - stops[i - 1].position);
            const auto a = levels(stops[i - 1]), b = levels(stops[i]);
            for (int k = 0; k < 3; ++k)
                value[k] = a[k] + (b[k] - a[k]) * f;
        }
        break;
    }
    return {static_cast<std::uint8_t>(std::lround(value[0])), static_cast<std::uint8_t>(std::lround(value[1])),
            static_cast<std::uint8_t>(std::lround(value[2]))};
}

struct RenderCase {
    const char* name;
    SmartPtr<Drawing::GradientBrush> brush;
    std::vector<Stop> stops;
    // Where the gradient is at a point of the box, in the box's units (0..1 across, 0..1 down).
    std::function<double(double u, double v)> t;
    // Positions of hard steps: samples next to them are not compared.
    std::vector<double> steps = {};
};

// t along a bounding-box axis: lines of equal colour are at right angles to it in the box's units.
std::function<double(double, double)> along(double u1, double v1, double u2, double v2)
{
    return [=](double u, double v) {
        const double du = u2 - u1, dv = v2 - v1;
        return ((u - u1) * du + (v - v1) * dv) / (du * du + dv * dv);
    };
}

TEST(GradientShading, RenderersShowTheStopColours)
{
    const std::vector<Stop> three = {{0, rgb(255, 0, 0)}, {0.5f, rgb(0, 200, 0)}, {1, rgb(0, 0, 255)}};
    const std::vector<Stop> inner = {{0.25f, rgb(255, 0, 0)}, {0.75f, rgb(0, 0, 255)}};
    const std::vector<Stop> many = {{0, rgb(255, 0, 0)},   {0.2f, rgb(255, 255, 0)}, {0.4f, rgb(0, 255, 0)},
                                    {0.6f, rgb(0, 255, 255)}, {0.8f, rgb(0, 0, 255)},  {1, rgb(255, 0, 255)}};
    const std::vector<Stop> step = {{0.5f, rgb(255, 0, 0)}, {0.5f, rgb(0, 0, 255)}};
    const std::vector<Stop> middleStep = {{0, rgb(255, 0, 0)}, {0.5f, rgb(0, 255, 0)}, {0.5f, rgb(0, 0, 255)}, {1, rgb(0, 0, 0)}};
    const std::vector<Stop> unsorted = {{1, rgb(0, 0, 255)}, {0, rgb(255, 0, 0)}};
    auto rotated = linear(0, 0, 1, 0, redToBlue());
    // A quarter turn about the box's centre (120, 70) turns the axis downwards.
    Drawing::Matrix quarter;
    quarter.translate(120, 70);
    quarter.rotate(90);
    quarter.translate(-120, -70);
    rotated->setMatrix(quarter);
    const RenderCase cases[] = {
        {"horizontal", linear(0, 0, 1, 0, redToBlue()), redToBlue(), along(0, 0, 1, 0)},
        {"vertical", linear(0, 0, 0, 1, redToBlue()), redToBlue(), along(0, 0, 0, 1)},
        {"diagonal", linear(0, 0, 1, 1, redToBlue()), redToBlue(), along(0, 0, 1, 1)},
        {"from the middle of the top edge", linear(0.5f, 0, 1, 1, redToBlue()), redToBlue(), along(0.5, 0, 1, 1)},
        {"up and to the left", linear(1, 0, 0, 1, redToBlue()), redToBlue(), along(1, 0, 0, 1)},
        {"towards the corner of the box", linear(1, 1, 0, 0, redToBlue()), redToBlue(), along(1, 1, 0, 0)},
        {"right to left", linear(1, 0.5f, 0, 0.5f, redToBlue()), redToBlue(), along(1, 0.5, 0, 0.5)},
        {"absolute units", linear(20, 0, 220, 0, redToBlue(), GradientUnits::UserSpace), redToBlue(), along(0, 0, 1, 0)},
        {"flat outside stops at 0.25 and 0.75", linear(0, 0, 1, 0, inner), inner, along(0, 0, 1, 0)},
        {"many stops", linear(0, 0, 1, 0, many), many, along(0, 0, 1, 0)},
        {"unsorted stops", linear(0, 0, 1, 0, unsorted), redToBlue(), along(0, 0, 1, 0)},
        {"every stop at one position", linear(0, 0, 1, 0, step), step, along(0, 0, 1, 0), {0.5}},
        {"two stops at one position in the middle", linear(0, 0, 1, 0, middleStep), middleStep, along(0, 0, 1, 0), {0.5}},
        {"a brush matrix turns the axis", rotated, redToBlue(),
         [](double, double v) { return (v * 100 + 50) / 200; }},
        {"three-stop radial in an elliptical box", radial(0.5f, 0.5f, 1, three), three,
         [](double u, double v) { return std::hypot(u - 0.5, v - 0.5) * 2; }},
        {"radial step", radial(0.5f, 0.5f, 1, step), step,
         [](double u, double v) { return std::hypot(u - 0.5, v - 0.5) * 2; }, {0.5}},
    };
    const Drawing::RectF box(20, 20, 200, 100);
    for (const RenderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = fillRectangle(c.brush, box, uncompressed(), {240, 140});
        EXPECT_EQ(pdf.find("nan"), std::string::npos);
        const auto file = checkPdf(pdf);
        const Raster poppler = render(file, 1);
        const Raster mupdf = renderMupdf(file, 1);
        ASSERT_FALSE(poppler.empty());
        ASSERT_FALSE(mupdf.empty());
        std::vector<Stop> sorted = c.stops;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Stop& a, const Stop& b) { return a.position < b.position; });
        for (int px = 23; px < 220; px += 13) {
            for (int py = 23; py < 120; py += 12) {
                const double t = std::clamp(c.t((px + 0.5 - box.x) / box.width, (py + 0.5 - box.y) / box.height), 0.0, 1.0);
                if (std::any_of(c.steps.begin(), c.steps.end(), [t](double s) { return std::fabs(t - s) < 0.03; }))
                    continue;
                const Rgb expected = colourAt(sorted, t);
                EXPECT_LE(poppler.pixel(px, py).distance(expected), 12)
                    << "poppler at " << px << "," << py << ": " << poppler.pixel(px, py) << " for t = " << t;
                EXPECT_LE(mupdf.pixel(px, py).distance(expected), 12)
                    << "mupdf at " << px << "," << py << ": " << mupdf.pixel(px, py) << " for t = " << t;
            }
        }
        // The clip keeps the shading inside the box.
        EXPECT_EQ(poppler.pixel(10, 70), (Rgb{255, 255, 255}));
        EXPECT_EQ(poppler.pixel(230, 130), (Rgb{255, 255, 255}));
        EXPECT_EQ(mupdf.pixel(10, 70), (Rgb{255, 255, 255}));
    }
}

TEST(GradientShading, AStrokedGradientShapeKeepsItsWholeStroke)
{
    const std::string pdf = gradientDocument({200, 200}, [](PDFDocument& d) {
        d.setStroke(makeSmart<Drawing::Stroke>(rgb(0, 0, 0), 8.0f));
        d.setFill(linear(0, 0, 1, 0, redToBlue()));
        d.drawEllipse(100, 100, 60, 40);
        // Whatever the block sets stays in it: the next shape is not clipped.
        d.setStroke(nullptr);
        d.setFill(makeSmart<Drawing::SolidColorBrush>(rgb(0, 255, 0)));
        d.drawRectangle(0, 0, 20, 20, 0, 0);
    });
    const auto file = checkPdf(pdf);
    for (const Raster& raster : {render(file, 1), renderMupdf(file, 1)}) {
        // The outer half of the stroke lies outside the filled ellipse.
        EXPECT_LE(raster.pixel(163, 100).distance({0, 0, 0}), 40) << raster.pixel(163, 100);
        EXPECT_LE(raster.pixel(100, 143).distance({0, 0, 0}), 40) << raster.pixel(100, 143);
        EXPECT_LE(raster.pixel(100, 100).distance(colourAt(redToBlue(), 0.5)), 12) << raster.pixel(100, 100);
        EXPECT_EQ(raster.pixel(10, 10), (Rgb{0, 255, 0}));
    }
}

TEST(GradientShading, EvenOddGradientLeavesTheHole)
{
    auto brush = linear(0, 0, 1, 0, redToBlue());
    brush->setFillMode(Drawing::FillMode::EvenOdd);
    const std::string pdf = gradientDocument({200, 200}, [&](PDFDocument& d) {
        auto frame = Drawing::PathCommand::rectangle(20, 20, 160, 160)->clone();
        frame->addRectangle(60, 60, 80, 80);
        d.setFill(brush);
        d.drawPath(frame);
    });
    const auto file = checkPdf(pdf);
    for (const Raster& raster : {render(file, 1), renderMupdf(file, 1)}) {
        EXPECT_EQ(raster.pixel(100, 100), (Rgb{255, 255, 255}));
        EXPECT_LE(raster.pixel(40, 100).distance(colourAt(redToBlue(), 20.5 / 160)), 12) << raster.pixel(40, 100);
    }
}

Core::ByteArray adobeRGB()
{
    const auto stream = Core::Application::loadNonEncryptedResource(u"AdobeRGB1998.icc");
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    for (std::size_t n; (n = stream->read(buffer, sizeof buffer)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    return Core::ByteArray(std::move(bytes));
}

SmartPtr<Drawing::Color> iccColor(const SmartPtr<Drawing::ICCColorSpace>& space, std::initializer_list<float> components)
{
    return makeSmart<Drawing::ICCColor>(space, components);
}

// The first page as poppler, MuPDF and, where it can render, pdf.js paint it, in that order.
std::vector<Raster> rasters(const std::string& path)
{
    std::vector<Raster> painted{render(path, 1), renderMupdf(path, 1)};
    if (pdfJsRenders())
        painted.push_back(renderPdfJs(path, 1));
    return painted;
}

// The message number of what call throws, or -1 when it throws nothing of the library's.
int refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Core::Exception& e) {
        return e.getMessageNumber();
    }
    return -1;
}

TEST(GradientShading, BrushesThatCannotBePaintedAreRefusedWhenDrawn)
{
    const auto icc = makeSmart<Drawing::ICCColorSpace>(adobeRGB());
    Core::ByteArray otherBytes = adobeRGB();
    otherBytes.data()[100] = 1; // in the header's reserved bytes: another profile to the library
    const auto otherIcc = makeSmart<Drawing::ICCColorSpace>(otherBytes);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto oneUsable = linear(0, 0, 1, 0, {{0, rgb(255, 0, 0)}});
    oneUsable->addStop(1, nullptr);
    const struct {
        const char* name;
        SmartPtr<Drawing::GradientBrush> brush;
        int message;
    } cases[] = {
        {"no stop", linear(0, 0, 1, 0, {}), 24007},
        {"one stop", linear(0, 0, 1, 0, {{0.5f, rgb(255, 0, 0)}}), 24007},
        {"one stop with a colour", oneUsable, 24007},
        {"RGB and CMYK stops", linear(0, 0, 1, 0, {{0, rgb(255, 0, 0)}, {1, Drawing::Color::fromCMYK(0, 0, 0, 1)}}), 24008},
        {"RGB and gray stops", radial(0.5f, 0.5f, 1, {{0, rgb(255, 0, 0)}, {1, Drawing::Color::fromGray(0)}}), 24008},
        {"spot colour stops",
         linear(0, 0, 1, 0, {{0, makeSmart<Drawing::SpotColor>(u"Ink", Drawing::ColorSubstitute::fromRGB(255, 0, 0), 0.2f)},
                             {1, makeSmart<Drawing::SpotColor>(u"Ink", Drawing::ColorSubstitute::fromRGB(255, 0, 0), 1.0f)}}),
         24008},
        {"ICC stops of two profiles",
         linear(0, 0, 1, 0, {{0, iccColor(icc, {1, 0, 0})}, {1, iccColor(otherIcc, {0, 0, 1})}}), 24008},
        {"an ICC stop with fewer components than its profile",
         linear(0, 0, 1, 0, {{0, iccColor(icc, {1, 0, 0})}, {1, iccColor(icc, {0, 0})}}), 24008},
        {"a position that is no number", linear(0, 0, 1, 0, {{0, rgb(255, 0, 0)}, {nan, rgb(0, 0, 255)}}), 0},
        {"an axis that is no number", linear(0, 0, nan, 0, redToBlue()), 0},
        {"CMYK that is no number",
         linear(0, 0, 1, 0, {{0, Drawing::Color::fromCMYK(nan, 0, 0, 0)}, {1, Drawing::Color::fromCMYK(0, 0, 0, 1)}}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = gradientDocument({100, 100}, [&](PDFDocument& d) {
            d.setFill(c.brush);
            EXPECT_EQ(refusal([&] { d.drawRectangle(0, 0, 100, 100, 0, 0); }), c.message);
            d.setFill(makeSmart<Drawing::SolidColorBrush>(rgb(0, 0, 255)));
            d.drawRectangle(0, 0, 100, 100, 0, 0);
        });
        const std::string content = contentStream(pdf);
        EXPECT_EQ(content.substr(content.find('\n') + 1), "q\n1 0 0 -1 0 100 cm\n0 0 1 rg\n0 0 100 100 re\nf\nQ\n");
        EXPECT_EQ(pdf.find("/Shading"), std::string::npos);
        EXPECT_EQ(pdf.find("nan"), std::string::npos);
        checkPdf(pdf);
    }
}

TEST(GradientShading, ICCStopsUseTheirProfile)
{
    const auto icc = makeSmart<Drawing::ICCColorSpace>(adobeRGB());
    const auto brush = linear(0, 0, 1, 0, {{0, iccColor(icc, {1, 0, 0})}, {1, iccColor(icc, {0, 0, 1})}});
    const std::string pdf = gradientDocument({200, 100}, [&](PDFDocument& d) {
        d.setFill(brush);
        d.drawRectangle(0, 0, 200, 50, 0, 0);
        // The same profile for a solid colour: one profile resource for both.
        d.setFill(makeSmart<Drawing::SolidColorBrush>(iccColor(icc, {1, 0, 0})));
        d.drawRectangle(0, 50, 100, 50, 0, 0);
    });
    const int profile = objectWith(pdf, "[/ICCBased ");
    ASSERT_GT(profile, 0);
    EXPECT_EQ(count(pdf, "[/ICCBased "), 1);
    const std::string objects = shadingObjects(pdf);
    EXPECT_NE(objects.find("/ColorSpace " + std::to_string(profile) + " 0 R\n"), std::string::npos) << objects;
    EXPECT_NE(objects.find("/C0 [1 0 0 ]\n/C1 [0 0 1 ]\n"), std::string::npos) << objects;
    const auto file = checkPdf(pdf);
    // pdf.js opens it without a warning, whether or not it can render here: one page without text.
    if (pdfJsAvailable()) {
        EXPECT_EQ(pdfJsText(file), std::vector<std::vector<std::string>>(1));
    }
    for (const Raster& raster : rasters(file)) {
        // Both ends as the profile's red and blue look; the solid red below is the reference.
        EXPECT_LE(raster.pixel(2, 25).distance(raster.pixel(2, 75)), 12) << raster.pixel(2, 25) << raster.pixel(2, 75);
        EXPECT_GT(raster.pixel(197, 25).b, 200) << raster.pixel(197, 25);
        EXPECT_LT(raster.pixel(197, 25).r, 60) << raster.pixel(197, 25);
    }
    // PDF/X-1a allows no ICC-based colour: the stops become CMYK as the solid colours do, and the
    // solid red and blue below are the reference for both ends.
    const std::string cmyk = gradientDocument({200, 100}, [&](PDFDocument& d) {
        d.setFill(brush);
        d.drawRectangle(0, 0, 200, 50, 0, 0);
        d.setFill(makeSmart<Drawing::SolidColorBrush>(iccColor(icc, {1, 0, 0})));
        d.drawRectangle(0, 50, 100, 50, 0, 0);
        d.setFill(makeSmart<Drawing::SolidColorBrush>(iccColor(icc, {0, 0, 1})));
        d.drawRectangle(100, 50, 100, 50, 0, 0);
    }, uncompressed(PDFX1a));
    EXPECT_EQ(count(cmyk, "/ICCBased"), 0);
    expectPdfX1a(cmyk);
    EXPECT_NE(shadingObjects(cmyk).find("/ColorSpace /DeviceCMYK\n"), std::string::npos) << shadingObjects(cmyk);
    const auto converted = checkPdf(cmyk);
    if (pdfJsAvailable()) {
        EXPECT_EQ(pdfJsText(converted), std::vector<std::vector<std::string>>(1));
    }
    for (const Raster& raster : rasters(converted)) {
        EXPECT_LE(raster.pixel(1, 25).distance(raster.pixel(1, 75)), 12) << raster.pixel(1, 25) << raster.pixel(1, 75);
        EXPECT_LE(raster.pixel(198, 25).distance(raster.pixel(198, 75)), 12) << raster.pixel(198, 25) << raster.pixel(198, 75);
        // Device CMYK looks duller than the profile's colours: red and blue still stand apart.
        EXPECT_GT(raster.pixel(1, 25).r, raster.pixel(1, 25).b + 60) << raster.pixel(1, 25);
        EXPECT_GT(raster.pixel(198, 25).b, raster.pixel(198, 25).r + 60) << raster.pixel(198, 25);
    }
}

TEST(GradientShading, TextAndStrokesPaintWithTheGradient)
{
    // Full blocks fill their whole advance from descent to ascent, so the ends of the text's box are ink.
    const auto brush = linear(0, 0, 1, 0, redToBlue());
    const struct {
        const char* name;
        bool textStroke;
        float shift; // a pending translation, which the pattern space must follow
    } cases[] = {{"filled text", false, 0}, {"filled text, moved", false, 60}, {"stroked text", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = gradientDocument({300, 200}, [&](PDFDocument& d) {
            Drawing::Matrix shift;
            shift.translate(c.shift, 0);
            d.setTransform(shift);
            d.setFont(makeSmart<Drawing::Font>(u"DejaVu Sans", 40));
            if (c.textStroke) {
                d.setFill(nullptr);
                d.setStroke(makeSmart<Drawing::Stroke>(brush, 6));
            } else {
                d.setFill(brush);
            }
            d.drawText(u"\u2588\u2588\u2588\u2588", 0, 10, 60, 0, false);
            d.setFill(nullptr);
            d.setStroke(makeSmart<Drawing::Stroke>(brush, 10));
            d.drawLine(10, 120, 200, 120);
            d.drawRectangle(10, 150, 190, 40, 0, 0);
        });
        const auto file = checkPdf(pdf);
        const float left = 10 + c.shift;
        const float textRight = left + 4 * 0.769f * 40; // the file gives DejaVu's full block 769/1000 em
        if (pdfJsAvailable()) {
            EXPECT_EQ(pdfJsText(file), (std::vector<std::vector<std::string>>{{"\u2588\u2588\u2588\u2588"}}));
        }
        // Poppler strokes text in a pattern colour as plain gray; MuPDF and pdf.js paint the pattern.
        std::vector<Raster> painted = rasters(file);
        if (c.textStroke)
            painted.erase(painted.begin());
        for (const Raster& raster : painted) {
            const auto reddish = [&](int x, int y) {
                const Rgb p = raster.pixel(x, y);
                EXPECT_GT(p.r, 200) << x << "," << y << " " << p;
                EXPECT_LT(p.b, 60) << x << "," << y << " " << p;
            };
            const auto bluish = [&](int x, int y) {
                const Rgb p = raster.pixel(x, y);
                EXPECT_GT(p.b, 200) << x << "," << y << " " << p;
                EXPECT_LT(p.r, 60) << x << "," << y << " " << p;
            };
            // Text: the ink at both ends of the box; an outline has its ink on the box's edges.
            reddish(static_cast<int>(left) + (c.textStroke ? 0 : 2), 45);
            bluish(static_cast<int>(textRight) - (c.textStroke ? 1 : 2), 45);
            // A line and a rectangle's outline, end to end.
            reddish(static_cast<int>(left) + 1, 120);
            bluish(static_cast<int>(left) + 188, 120);
            reddish(static_cast<int>(left) - 3, 170);
            bluish(static_cast<int>(left) + 193, 170);
        }
    }
}

TEST(GradientShading, GradientTextAndStrokesKeepTheStandards)
{
    // Shading patterns are allowed by PDF/A-1 and PDF/X-1a; their shadings follow the colour rules.
    for (const int standard : {PDFA1b, PDFX1a}) {
        SCOPED_TRACE(standard);
        const std::string pdf = gradientDocument({200, 100}, [&](PDFDocument& d) {
            d.setFont(makeSmart<Drawing::Font>(u"DejaVu Sans", 30));
            d.setFill(linear(0, 0, 1, 0, redToBlue()));
            d.setStroke(makeSmart<Drawing::Stroke>(linear(0, 0, 1, 0, redToBlue()), 2));
            d.drawText(u"Paint", 0, 10, 50, 0, false);
            d.drawLine(10, 80, 190, 80);
        }, uncompressed(standard));
        EXPECT_NE(pdf.find("/PatternType 2\n"), std::string::npos);
        if (standard == PDFA1b)
            expectPdfA1(pdf, 'B');
        else
            expectPdfX1a(pdf);
    }
}

TEST(GradientShading, GradientTextInAFragmentFollowsEachPlacement)
{
    // The pattern space of a form is the form's own: each placement carries the gradient with it.
    std::string pdf;
    {
        MemoryDocument memory(uncompressed());
        PDFDocument& doc = *memory.document;
        doc.startDocument();
        const SmartPtr<Drawing::IOutputContext> label = doc.createDocumentFragment(150, 60);
        label->setFont(makeSmart<Drawing::Font>(u"DejaVu Sans", 40));
        label->setStroke(nullptr);
        label->setFill(linear(0, 0, 1, 0, redToBlue()));
        label->drawText(u"\u2588\u2588\u2588\u2588", 0, 5, 45, 0, false);
        doc.startPage({300, 200});
        for (const float x : {10.0f, 140.0f}) {
            Drawing::Matrix at;
            at.translate(x, x);
            doc.setTransform(at);
            doc.drawDocumentFragment(label);
        }
        doc.endPage();
        doc.endDocument();
        pdf = memory.bytes();
    }
    const auto file = checkPdf(pdf);
    if (pdfJsAvailable()) {
        EXPECT_EQ(pdfJsText(file), (std::vector<std::vector<std::string>>{{"\u2588\u2588\u2588\u2588", "\u2588\u2588\u2588\u2588"}}));
    }
    for (const Raster& raster : rasters(file)) {
        for (const int x : {10, 140}) {
            // The block's ink runs from 5 to 5 + 4 x 0.769 em in the fragment, 10 to 40 points below its top.
            const Rgb left = raster.pixel(x + 7, x + 30);
            const Rgb right = raster.pixel(x + 5 + 121, x + 30);
            EXPECT_GT(left.r, 200) << x << " " << left;
            EXPECT_LT(left.b, 60) << x << " " << left;
            EXPECT_GT(right.b, 200) << x << " " << right;
            EXPECT_LT(right.r, 60) << x << " " << right;
        }
    }
}

TEST(GradientShading, StandardsConvertTheStopColours)
{
    Drawing::Matrix shift;
    shift.translate(30, 0);
    const struct {
        const char* name;
        int standard;
        std::vector<Stop> stops;
        std::vector<std::string> expected;
    } cases[] = {
        {"PDF/X: RGB becomes CMYK", PDFX1a, redToBlue(),
         {"/ColorSpace /DeviceCMYK\n", "/C0 [0 1 1 0]\n/C1 [1 1 0 0]\n"}},
        {"PDF/X: CMYK stays", PDFX1a, {{0, Drawing::Color::fromCMYK(0, 0.5, 1, 0)}, {1, Drawing::Color::fromCMYK(1, 0, 0, 0)}},
         {"/ColorSpace /DeviceCMYK\n", "/C0 [0 0.5 1 0]\n"}},
        {"PDF/X: gray stays", PDFX1a, {{0, Drawing::Color::fromGray(0)}, {1, Drawing::Color::fromGray(255)}},
         {"/ColorSpace /DeviceGray\n"}},
        {"PDF/A: CMYK becomes RGB", PDFA1b, {{0, Drawing::Color::fromCMYK(0, 0, 0, 1)}, {1, Drawing::Color::fromCMYK(0, 1, 1, 0)}},
         {"/ColorSpace /DeviceRGB\n", "/C0 [0 0 0]\n/C1 [1 0 0]\n"}},
        {"PDF/A: RGB stays", PDFA1b, redToBlue(), {"/ColorSpace /DeviceRGB\n", "/C0 [1 0 0]\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto brush = linear(0, 0, 1, 0, c.stops);
        brush->setMatrix(shift);
        const std::string pdf = fillRectangle(brush, {10, 20, 100, 50}, uncompressed(c.standard));
        for (const std::string& text : c.expected)
            EXPECT_NE(shadingObjects(pdf).find(text), std::string::npos) << text;
        // The brush matrix survives the conversion.
        EXPECT_NE(contentStream(pdf).find("W n\rq\r1 0 0 1 30 0 cm\n/Gradient1 sh\r"), std::string::npos) << contentStream(pdf);
        const auto file = checkPdf(pdf);
        if (c.standard == PDFX1a) {
            const std::string json = qpdfJson(file.path()).dump();
            EXPECT_EQ(json.find("DeviceRGB"), std::string::npos);
        }
    }
}

TEST(GradientShading, EncryptedDocumentsRenderTheGradient)
{
    MemoryDocument file(uncompressed());
    auto& doc = *file.document;
    doc.startDocument();
    doc.setDocumentSecurity(makeSmart<PDFSecurity>(u"u", u"o", 0, true));
    doc.startPage({200, 100});
    doc.setTransform(Drawing::Matrix());
    doc.setStroke(nullptr);
    doc.setFill(linear(0, 0, 1, 0, redToBlue()));
    doc.drawRectangle(0, 0, 200, 100, 0, 0);
    doc.setFill(radial(0.5f, 0.5f, 0.5f, {{0, rgb(255, 255, 255)}, {1, rgb(0, 0, 0)}}));
    doc.drawEllipse(150, 50, 25, 25);
    doc.endPage();
    doc.endDocument();
    const Password password{.user = "u"};
    const auto pdf = checkPdf(file.bytes(), {.password = password});
    const Raster raster = render(pdf, 1, 72, password);
    EXPECT_LE(raster.pixel(5, 50).distance({255, 0, 0}), 12) << raster.pixel(5, 50);
    EXPECT_LE(raster.pixel(100, 50).distance(colourAt(redToBlue(), 100.5 / 200)), 12) << raster.pixel(100, 50);
    EXPECT_LE(raster.pixel(150, 50).distance({255, 255, 255}), 12) << raster.pixel(150, 50);
}

} // namespace
