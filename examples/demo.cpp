// The demo host program: a tour of what drawpdf writes, in one file.
//
//   drawpdf-demo [output.pdf [certificate-store-directory]]
//
// With a certificate store that holds an identity named "drawpdf demo", the tour is signed.
#include <cstdio>
#include <exception>

#include "DemoPages.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/Drawing.h"

using namespace Drawing;
using Drawing::PDF::PDFDocument;

namespace {

const SizeF a4(595.276f, 841.89f);

SmartPtr<Brush> fill(std::uint8_t r, std::uint8_t g, std::uint8_t b, float opacity = 1.0f)
{
    return makeSmart<SolidColorBrush>(Color::fromRGB(r, g, b), opacity);
}

SmartPtr<Stroke> pen(float width, std::uint8_t r = 0, std::uint8_t g = 0, std::uint8_t b = 0)
{
    return makeSmart<Stroke>(Color::fromRGB(r, g, b), width);
}

// A page's title line, as every page of the tour has one.
void title(PDFDocument& doc, const char16_t* text, float y)
{
    doc.setStroke(nullptr);
    doc.setFill(fill(20, 20, 60));
    doc.setFont(makeSmart<Font>(u"DejaVu Sans", 20));
    doc.drawText(text, 0, 50, y, 0, false);
}

// Page 1: shapes, strokes, colours and transparency.
void drawShapes(PDFDocument& doc)
{
    doc.setTransform(Matrix()); // lay out from the top left, y growing downwards
    title(doc, u"Shapes: fills, strokes, colours, clipping and opacity", 42);

    // A palette of filled, stroked rectangles in RGB, gray and CMYK.
    const SmartPtr<Color> swatches[] = {Color::fromRGB(220, 50, 47), Color::fromRGB(38, 139, 210),
                                        Color::fromRGB(133, 153, 0), Color::fromGray(128),
                                        Color::fromCMYK(0, 0.3, 1, 0), Color::fromCMYK(1, 0, 0, 0.2)};
    float x = 50;
    for (const SmartPtr<Color>& color : swatches) {
        doc.setStroke(pen(0.5f));
        doc.setFill(makeSmart<SolidColorBrush>(color));
        doc.drawRectangle(x, 60, 70, 50, 0, 0);
        x += 85;
    }

    // Line styles: widths, caps, joins and dashes.
    for (int i = 0; i < 5; ++i) {
        auto stroke = pen(1.0f + 2.0f * i, 40, 40, 90);
        stroke->setStartLineCap(static_cast<LineCap>(i % 3));
        if (i >= 3)
            stroke->setDashArray({12.0f, 6.0f});
        doc.setStroke(stroke);
        doc.drawLine(50, 150.0f + 20.0f * i, 300, 150.0f + 20.0f * i);
    }
    auto zigzag = makeSmart<Path>();
    zigzag->moveTo(340, 240);
    for (int i = 1; i <= 6; ++i)
        zigzag->lineTo(340.0f + 35.0f * i, i % 2 ? 150.0f : 240.0f);
    auto joined = pen(8, 181, 137, 0);
    joined->setLineJoin(LineJoin::Round);
    doc.setStroke(joined);
    doc.setFill(nullptr);
    doc.drawPath(zigzag);

    // Ellipses and a curved path with even-odd filling.
    doc.setStroke(pen(1.5f, 0, 43, 54));
    doc.setFill(fill(42, 161, 152));
    doc.drawEllipse(130, 360, 80, 50);
    auto ring = PathCommand::ellipse(330, 360, 80, 60)->clone();
    ring->addEllipse(330, 360, 40, 30);
    auto evenOdd = fill(211, 54, 130);
    evenOdd->setFillMode(FillMode::EvenOdd);
    doc.setFill(evenOdd);
    doc.drawPath(ring);
    auto wave = makeSmart<Path>();
    wave->moveTo(440, 320);
    wave->bezierTo(480, 260, 520, 460, 560, 400);
    doc.setStroke(pen(3, 108, 113, 196));
    doc.setFill(nullptr);
    doc.drawPath(wave);

    // Constant opacity: three overlapping discs.
    doc.setStroke(nullptr);
    const struct {
        float x, y;
        std::uint8_t r, g, b;
    } discs[] = {{200, 540, 220, 50, 47}, {260, 540, 38, 139, 210}, {230, 590, 133, 153, 0}};
    for (const auto& disc : discs) {
        doc.setFill(fill(disc.r, disc.g, disc.b, 0.55f));
        doc.drawEllipse(disc.x, disc.y, 55, 55);
    }

    // Clipping: stripes seen through the intersection of two clip shapes.
    doc.setClip({PathCommand::ellipse(430, 570, 90, 70), PathCommand::rectangle(360, 520, 200, 200)});
    doc.setStroke(pen(4, 38, 139, 210));
    for (int i = 0; i < 20; ++i)
        doc.drawLine(330.0f + 12.0f * i, 480, 330.0f + 12.0f * i, 660);
    doc.setClip({});
}

// Page 2: transformations of one shape.
void drawTransforms(PDFDocument& doc)
{
    doc.setTransform(Matrix());
    title(doc, u"Transformations: one rectangle, turned twelve times", 60);
    for (int i = 0; i < 12; ++i) {
        Matrix m;
        m.translate(297, 420);
        m.rotate(30.0f * i);
        m.translate(120, 0);
        doc.setTransform(m);
        doc.setStroke(pen(1));
        doc.setFill(fill(static_cast<std::uint8_t>(20 * i), 100, static_cast<std::uint8_t>(240 - 20 * i), 0.8f));
        doc.drawRectangle(-30, -15, 60, 30, 0, 0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "demo.pdf";
    bool signing = false;
    try {
        auto file = makeSmart<Core::IO::FileStream>(path);
        PDF::PDFSettings settings;
        settings.displayDocTitle = true;
        // Tagged, so that the tagging page can carry its structure; nothing else changes.
        settings.standard = PDF::TaggedPDF;
        PDFDocument doc(file, settings);
        doc.setTitle(u"drawpdf demo");
        doc.setAuthor(u"drawpdf");
        doc.setSubject(u"What the library writes, page by page");
        doc.setKeywords(u"PDF, drawing, demo");
        doc.startDocument();
        // Signing starts before the first page ends: from here on the file is kept until it is signed.
        signing = argc > 2 && setUpDemoSignature(doc, argv[2]);
        doc.startPage(a4);
        drawShapes(doc);
        doc.endPage();
        doc.startPage(a4);
        drawTransforms(doc);
        doc.endPage();
        drawTextPage(doc);
        drawImagesPage(doc);
        drawGradientsPage(doc);
        drawFragmentsPage(doc);
        drawTaggingPage(doc);
        drawLinksPage(doc);
        drawAnnotationsPage(doc);
        drawFormsPage(doc);
        drawSettingsPage(doc);
        drawSignaturePage(doc);
        drawOutlinesPage(doc, doc.getPageCount());
        doc.endDocument();
        file->close();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "drawpdf-demo: %s\n", error.what());
        return 1;
    }
    std::printf("drawpdf-demo: wrote %s%s\n", path, signing ? ", signed" : "");
    return 0;
}
