// The demo's page of gradients and spot colours.
#include <cstdint>
#include <initializer_list>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/Drawing.h"

using namespace Drawing;
using Drawing::PDF::PDFDocument;

namespace {

struct DemoStop {
    float position;
    SmartPtr<Color> color;
};

template <class Brush>
SmartPtr<Brush> stops(SmartPtr<Brush> brush, std::initializer_list<DemoStop> list)
{
    for (const DemoStop& stop : list)
        brush->addStop(stop.position, stop.color);
    return brush;
}

SmartPtr<Stroke> outline(float width)
{
    return makeSmart<Stroke>(Color::fromRGB(40, 40, 40), width);
}

} // namespace

void drawGradientsPage(PDFDocument& doc)
{
    doc.startPage(SizeF(595.276f, 841.89f));
    doc.setTransform(Matrix()); // lay out from the top left, y growing downwards
    doc.setClip({});
    doc.setStroke(nullptr);
    doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(20, 20, 60)));
    doc.setFont(makeSmart<Font>(u"DejaVu Sans", 20));
    doc.drawText(u"Gradients for fills, strokes and text; spot colours", 0, 40, 38, 0, false);

    // Linear gradients in every direction across boxes of the same size.
    const struct {
        float x1, y1, x2, y2;
    } axes[] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}, {0.5f, 0, 1, 1}, {1, 1, 0, 0}};
    float x = 40;
    for (const auto& axis : axes) {
        doc.setStroke(outline(0.75f));
        doc.setFill(stops(makeSmart<LinearGradientBrush>(axis.x1, axis.y1, axis.x2, axis.y2),
                          {{0, Color::fromRGB(220, 50, 47)}, {1, Color::fromRGB(38, 139, 210)}}));
        doc.drawRectangle(x, 50, 80, 60, 0, 0);
        x += 88;
    }

    // A rainbow of many stops, and stops that leave flat colour at both ends.
    doc.setStroke(nullptr);
    doc.setFill(stops(makeSmart<LinearGradientBrush>(0, 0, 1, 0),
                      {{0, Color::fromRGB(255, 0, 0)},
                       {0.17f, Color::fromRGB(255, 165, 0)},
                       {0.33f, Color::fromRGB(255, 255, 0)},
                       {0.5f, Color::fromRGB(0, 160, 0)},
                       {0.67f, Color::fromRGB(0, 0, 255)},
                       {0.83f, Color::fromRGB(75, 0, 130)},
                       {1, Color::fromRGB(148, 0, 211)}}));
    doc.drawRectangle(40, 140, 515, 40, 0, 0);
    doc.setFill(stops(makeSmart<LinearGradientBrush>(0, 0, 1, 0),
                      {{0.3f, Color::fromCMYK(1, 0, 0, 0)}, {0.7f, Color::fromCMYK(0, 1, 0, 0)}}));
    doc.drawRectangle(40, 190, 250, 40, 0, 0);
    // Two stops at one position: a hard edge.
    doc.setFill(stops(makeSmart<LinearGradientBrush>(0, 0, 1, 0),
                      {{0, Color::fromGray(255)}, {0.5f, Color::fromGray(128)}, {0.5f, Color::fromGray(0)}, {1, Color::fromGray(90)}}));
    doc.drawRectangle(305, 190, 250, 40, 0, 0);

    // Radial gradients: a disc, an ellipse from its box, and a ring cut out with even-odd filling.
    doc.setStroke(outline(1.5f));
    doc.setFill(stops(makeSmart<RadialGradientBrush>(0.5f, 0.5f, 1.0f),
                      {{0, Color::fromRGB(255, 255, 255)}, {0.6f, Color::fromRGB(255, 200, 0)}, {1, Color::fromRGB(200, 30, 0)}}));
    doc.drawEllipse(120, 340, 80, 80);
    doc.setFill(stops(makeSmart<RadialGradientBrush>(0.5f, 0.5f, 1.0f),
                      {{0, Color::fromRGB(133, 153, 0)}, {1, Color::fromRGB(0, 43, 54)}}));
    doc.drawEllipse(320, 340, 100, 50);
    auto ring = PathCommand::ellipse(490, 340, 60, 60)->clone();
    ring->addEllipse(490, 340, 30, 30);
    auto ringFill = stops(makeSmart<RadialGradientBrush>(0.5f, 0.5f, 1.0f),
                          {{0.5f, Color::fromRGB(108, 113, 196)}, {1, Color::fromRGB(211, 54, 130)}});
    ringFill->setFillMode(FillMode::EvenOdd);
    doc.setFill(ringFill);
    doc.drawPath(ring);

    // A gradient turned by its brush matrix.
    auto turned = stops(makeSmart<LinearGradientBrush>(0, 0, 1, 0),
                        {{0, Color::fromRGB(42, 161, 152)}, {1, Color::fromRGB(253, 246, 227)}});
    Matrix quarter;
    quarter.translate(150, 500);
    quarter.rotate(30);
    quarter.translate(-150, -500);
    turned->setMatrix(quarter);
    doc.setStroke(nullptr);
    doc.setFill(turned);
    doc.drawRectangle(40, 440, 220, 120, 0, 0);

    // Spot colours: one ink in tints from none to full, strokes and fills.
    const ColorSubstitute gold = ColorSubstitute::fromRGB(212, 160, 23);
    for (int i = 0; i <= 5; ++i) {
        doc.setFill(makeSmart<SolidColorBrush>(makeSmart<SpotColor>(u"Demo Gold", gold, 0.2f * i)));
        doc.setStroke(makeSmart<Stroke>(makeSmart<SpotColor>(u"Demo Gold", gold, 1.0f), 1.0f));
        doc.drawRectangle(300.0f + 42.0f * i, 450, 36, 36, 0, 0);
    }
    const ColorSubstitute process = ColorSubstitute::fromCMYK(0, 0.8, 0.9, 0.1);
    doc.setStroke(makeSmart<Stroke>(makeSmart<SpotColor>(u"Demo Orange", process, 1.0f), 6.0f));
    doc.setFill(makeSmart<SolidColorBrush>(makeSmart<SpotColor>(u"Demo Orange", process, 0.3f)));
    doc.drawEllipse(425, 540, 110, 25);

    // Text and strokes paint with a gradient too: across the text's box, and across the stroke's.
    const auto sunset = [] {
        return stops(makeSmart<LinearGradientBrush>(0, 0, 1, 0),
                     {{0, Color::fromRGB(220, 50, 47)}, {0.5f, Color::fromRGB(255, 180, 0)}, {1, Color::fromRGB(38, 139, 210)}});
    };
    doc.setStroke(nullptr);
    doc.setFill(sunset());
    doc.setFont(makeSmart<Font>(u"DejaVu Sans", 44, Font::boldWeight));
    doc.drawText(u"Gradient text", 0, 40, 640, 0, false);
    doc.setFill(nullptr);
    doc.setStroke(makeSmart<Stroke>(sunset(), 1.5f));
    doc.drawText(u"and outlined", 0, 40, 695, 0, false);
    auto wave = makeSmart<Path>();
    wave->moveTo(40, 760);
    wave->bezierTo(180, 700, 380, 820, 555, 740);
    doc.setStroke(makeSmart<Stroke>(sunset(), 10.0f));
    doc.drawPath(wave);

    doc.endPage();
}
