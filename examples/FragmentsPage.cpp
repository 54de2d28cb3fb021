// The demo's page of document fragments and tiling patterns: drawing recorded once and placed many
// times, and fills and strokes that repeat a recorded cell.
#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/Drawing.h"

using namespace Drawing;
using Drawing::PDF::PDFDocument;

namespace {

SmartPtr<Brush> solidFill(std::uint8_t r, std::uint8_t g, std::uint8_t b, float opacity = 1.0f)
{
    return makeSmart<SolidColorBrush>(Color::fromRGB(r, g, b), opacity);
}

SmartPtr<Stroke> linePen(float width, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return makeSmart<Stroke>(Color::fromRGB(r, g, b), width);
}

Matrix placedAt(float x, float y, float degrees = 0.0f, float scale = 1.0f)
{
    Matrix m;
    m.translate(x, y);
    m.rotate(degrees);
    m.scale(scale, scale);
    return m;
}

// A badge of 80 by 60: a card, a disc and a flag. Drawn once, placed many times.
SmartPtr<IOutputContext> makeBadge(PDFDocument& doc)
{
    const SmartPtr<IOutputContext> badge = doc.createDocumentFragment(80, 60);
    badge->setStroke(linePen(2, 0, 43, 54));
    badge->setFill(solidFill(253, 246, 227));
    badge->drawRectangle(1, 1, 78, 58, 0, 0);
    badge->setStroke(nullptr);
    badge->setFill(solidFill(38, 139, 210));
    badge->drawEllipse(24, 30, 16, 16);
    auto flag = makeSmart<Path>();
    flag->moveTo(46, 14);
    flag->lineTo(72, 24);
    flag->lineTo(46, 34);
    flag->close();
    badge->setFill(solidFill(220, 50, 47));
    badge->drawPath(flag);
    badge->setStroke(linePen(2, 0, 43, 54));
    badge->drawLine(46, 12, 46, 50);
    return badge;
}

// A checkerboard cell of 16 by 16: two dark squares on a light ground.
SmartPtr<IOutputContext> makeChecker(PDFDocument& doc, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const SmartPtr<IOutputContext> cell = doc.createPatternOutputContext(16, 16);
    cell->setStroke(nullptr);
    cell->setFill(solidFill(238, 232, 213));
    cell->drawRectangle(0, 0, 16, 16, 0, 0);
    cell->setFill(solidFill(r, g, b));
    cell->drawRectangle(0, 0, 8, 8, 0, 0);
    cell->drawRectangle(8, 8, 8, 8, 0, 0);
    return cell;
}

// A cell of 12 by 12 with a dot, for strokes and for a pattern inside a fragment.
SmartPtr<IOutputContext> makeDots(PDFDocument& doc)
{
    const SmartPtr<IOutputContext> cell = doc.createPatternOutputContext(12, 12);
    cell->setStroke(nullptr);
    cell->setFill(solidFill(181, 137, 0));
    cell->drawEllipse(6, 6, 3.5f, 3.5f);
    return cell;
}

} // namespace

void drawFragmentsPage(PDFDocument& doc)
{
    doc.startPage(SizeF(595.276f, 841.89f));

    // One badge, one form XObject in the file, placed twelve times: a row, a turning row, a growing row.
    const SmartPtr<IOutputContext> badge = makeBadge(doc);
    for (int i = 0; i < 5; ++i) {
        doc.setTransform(placedAt(50.0f + 100.0f * i, 50));
        doc.drawDocumentFragment(badge);
    }
    for (int i = 0; i < 4; ++i) {
        doc.setTransform(placedAt(90.0f + 130.0f * i, 180, -15.0f + 10.0f * i));
        doc.drawDocumentFragment(badge);
    }
    for (int i = 0; i < 3; ++i) {
        doc.setTransform(placedAt(50.0f + 60.0f * i * (i + 1), 290, 0, 0.6f + 0.4f * i));
        doc.drawDocumentFragment(badge);
    }

    // A fragment made of fragments: a framed pair of badges, itself placed twice.
    const SmartPtr<IOutputContext> pair = doc.createDocumentFragment(200, 80);
    pair->setStroke(linePen(1, 147, 161, 161));
    pair->setFill(nullptr);
    pair->drawRectangle(0.5f, 0.5f, 199, 79, 0, 0);
    pair->setTransform(placedAt(10, 10));
    pair->drawDocumentFragment(badge);
    pair->setTransform(placedAt(110, 10));
    pair->drawDocumentFragment(badge);
    doc.setTransform(placedAt(50, 420));
    doc.drawDocumentFragment(pair);
    doc.setTransform(placedAt(300, 400, 5.0f, 1.1f));
    doc.drawDocumentFragment(pair);

    // Tiling patterns: a checkerboard fill, the same cell moved by the brush's offset, a dotted stroke.
    const SmartPtr<IOutputContext> checker = makeChecker(doc, 42, 161, 152);
    doc.setTransform(Matrix());
    doc.setStroke(linePen(1, 0, 43, 54));
    doc.setFill(makeSmart<PatternBrush>(checker));
    doc.drawRectangle(50, 540, 150, 100, 0, 0);
    doc.setFill(makeSmart<PatternBrush>(checker, PointF(8, 0)));
    doc.drawEllipse(300, 590, 75, 50);
    const SmartPtr<IOutputContext> dots = makeDots(doc);
    doc.setStroke(makeSmart<Stroke>(makeSmart<PatternBrush>(dots), 12.0f));
    doc.setFill(nullptr);
    auto wave = makeSmart<Path>();
    wave->moveTo(400, 560);
    wave->bezierTo(440, 520, 500, 660, 545, 600);
    doc.drawPath(wave);

    // A pattern inside a fragment: the tiles follow the fragment wherever it is placed and turned.
    const SmartPtr<IOutputContext> tile = doc.createDocumentFragment(120, 80);
    tile->setStroke(linePen(1.5f, 108, 113, 196));
    tile->setFill(makeSmart<PatternBrush>(makeChecker(doc, 211, 54, 130)));
    tile->drawRectangle(1, 1, 118, 78, 0, 0);
    for (int i = 0; i < 3; ++i) {
        doc.setTransform(placedAt(80.0f + 170.0f * i, 700, 8.0f * i));
        doc.drawDocumentFragment(tile);
    }

    doc.setTransform(Matrix());
    doc.setStroke(nullptr);
    doc.setFill(nullptr);
    doc.endPage();
}
