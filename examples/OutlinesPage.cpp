// The demo's page of outlines, layers and XMP metadata: a small floor plan whose furniture, labels and
// measuring grid are layers a reader can switch, bookmarks that lead to every page of the tour, and an
// RDF description of the host's in the document's metadata.
#include <string>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/BookmarkNode.h"
#include "drawpdf/drawing/Drawing.h"

using namespace Drawing;
using Drawing::PDF::PDFDocument;
using Drawing::PDF::PDFOptionalContent;

namespace {

const SizeF pageSize(595.276f, 841.89f);

SmartPtr<Brush> solid(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return makeSmart<SolidColorBrush>(Color::fromRGB(r, g, b));
}

SmartPtr<Stroke> pen(float width, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return makeSmart<Stroke>(Color::fromRGB(r, g, b), width);
}

void drawWalls(PDFDocument& doc)
{
    doc.setStroke(pen(6, 40, 40, 40));
    doc.setFill(solid(250, 246, 235));
    doc.drawRectangle(80, 120, 435, 300, 0, 0);
    doc.setFill(nullptr);
    doc.drawLine(300, 120, 300, 330);
    doc.drawLine(80, 300, 220, 300);
}

void drawFurniture(PDFDocument& doc)
{
    doc.setStroke(pen(1.5f, 90, 60, 30));
    doc.setFill(solid(205, 170, 125));
    doc.drawRectangle(110, 150, 120, 70, 0, 0); // table
    for (const float x : {120.0f, 170.0f}) {
        doc.drawEllipse(x + 10, 240, 12, 12); // chairs
        doc.drawEllipse(x + 10, 130, 12, 12);
    }
    doc.setFill(solid(120, 160, 200));
    doc.drawRectangle(330, 150, 150, 90, 0, 0); // bed
    doc.setFill(solid(170, 210, 160));
    doc.drawEllipse(460, 380, 25, 25); // plant
}

void drawGrid(PDFDocument& doc)
{
    doc.setStroke(pen(0.3f, 180, 180, 220));
    for (float x = 80; x <= 515; x += 29)
        doc.drawLine(x, 110, x, 430);
    for (float y = 120; y <= 420; y += 30)
        doc.drawLine(70, y, 525, y);
}

void drawMarkers(PDFDocument& doc)
{
    // Where the bookmarks of this page lead: a red pin per room.
    doc.setStroke(pen(1, 150, 0, 0));
    doc.setFill(solid(220, 50, 47));
    for (const PointF pin : {PointF(190, 360), PointF(405, 360), PointF(150, 470)}) {
        auto marker = makeSmart<Path>();
        marker->moveTo(pin.x, pin.y);
        marker->lineTo(pin.x - 8, pin.y - 18);
        marker->lineTo(pin.x + 8, pin.y - 18);
        marker->close();
        doc.drawPath(marker);
    }
}

} // namespace

// The page takes the index pageIndex among the document's pages (0 for the first); the tour's outline
// points to every page up to it.
void drawOutlinesPage(PDFDocument& doc, int pageIndex)
{
    doc.startPage(pageSize);
    doc.setTransform(Matrix());
    drawWalls(doc);
    // The furniture prints; the measuring grid is for the screen only, and sits in the furniture layer.
    doc.beginMarkOptionalContent(PDFOptionalContent{u"Furniture", true});
    drawFurniture(doc);
    doc.beginMarkOptionalContent(PDFOptionalContent{u"Measuring grid", false});
    drawGrid(doc);
    doc.endMarkOptionalContent();
    doc.endMarkOptionalContent();
    doc.beginMarkOptionalContent(PDFOptionalContent{u"Markers", true});
    drawMarkers(doc);
    doc.endMarkOptionalContent();
    doc.endPage();

    auto tour = makeSmart<BookmarkNode>(u"drawpdf tour", 0, 0, 0, BookmarkBold, Color::fromRGB(38, 139, 210));
    for (int page = 0; page < pageIndex; ++page) {
        tour->addChild(Core::String::concat(u"Page ", std::to_string(page + 1).c_str()), page, 0, 0);
    }
    auto plan = makeSmart<BookmarkNode>(u"Floor plan with layers", pageIndex, 0, 100, BookmarkBold | BookmarkItalic,
                                        Color::fromRGB(220, 50, 47), true);
    plan->addChild(u"Kitchen", pageIndex, 80, 340);
    plan->addChild(u"Bedroom", pageIndex, 300, 340);
    auto hall = plan->addChild(u"Hall", pageIndex, 80, 450);
    hall->setStyle(BookmarkItalic);
    tour->addChild(plan);
    doc.addOutlineTree(tour);

    doc.setRDFMetaData({u"<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                        u"<dc:rights><rdf:Alt><rdf:li xml:lang=\"x-default\">Demo content, free to copy</rdf:li></rdf:Alt></dc:rights>"
                        u"</rdf:Description>"});
}
