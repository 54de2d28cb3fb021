// The demo's pages of links and scripts: a table of contents whose lines lead to the next page and to a
// note on it, a link to a web page drawn as underlined text, and a script the viewer runs on opening.
#include <cstdint>
#include <string>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFHyperLink.h"
#include "drawpdf/drawing/Drawing.h"

using namespace Drawing;
using Drawing::PDF::PDFDocument;
using Drawing::PDF::PDFHyperLink;

namespace {

const SizeF pageSize(595.276f, 841.89f);
// Courier's glyphs are all 0.6 em wide, so a line of it is measured without asking the font.
constexpr float courierAdvance = 0.6f;
constexpr float lineSize = 12;

SmartPtr<Brush> ink(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return makeSmart<SolidColorBrush>(Color::fromRGB(r, g, b));
}

void text(PDFDocument& doc, const char16_t* family, float size, const Core::String& line, float x, float y)
{
    doc.setFont(makeSmart<Font>(family, size));
    doc.drawText(line, 0, x, y, 0, false);
}

// A line of the table of contents (baseline at y): title, leader dots and page number, one link area.
void contentsLine(PDFDocument& doc, int page, const Core::String& title, int targetPage, PointF target, float y)
{
    doc.setFill(ink(38, 80, 160));
    text(doc, u"Courier", lineSize, title, 60, y);
    text(doc, u"Courier", lineSize, u". . . . . . . . . .", 360, y);
    text(doc, u"Courier", lineSize, Core::String::fromAscii(std::to_string(targetPage + 1)), 520, y);
    doc.addHyperLink(makeSmart<PDFHyperLink>(page, RectF(56, y - 11, 484, 15), targetPage, target.x, target.y));
}

void heading(PDFDocument& doc, const char16_t* title)
{
    doc.setFill(ink(20, 20, 60));
    text(doc, u"Helvetica-Bold", 24, title, 60, 80);
    doc.setFill(ink(0, 0, 0));
}

} // namespace

void drawLinksPage(PDFDocument& doc)
{
    // The two pages this draws take the next two indexes.
    const int contents = doc.getPageCount();
    const int details = contents + 1;
    const PointF note(60, 540);

    doc.startPage(pageSize);
    doc.setTransform(Matrix());
    doc.setStroke(nullptr);
    heading(doc, u"Links and scripts");
    text(doc, u"Helvetica", 11, u"Each line below is a link. Its page comes after this one: links are written", 60, 115);
    text(doc, u"Helvetica", 11, u"when the document ends, so they may lead forwards.", 60, 130);
    contentsLine(doc, contents, u"Where the links lead", details, PointF(0, 0), 180);
    contentsLine(doc, contents, u"A note further down", details, note, 200);

    // A link to a web page, drawn the way readers expect one: blue and underlined.
    const Core::String address = u"https://www.iso.org/standard/51502.html";
    const float width = courierAdvance * lineSize * static_cast<float>(address.length());
    text(doc, u"Helvetica", 11, u"The PDF standard, ISO 32000-1:2008, is described at", 60, 250);
    doc.setFill(ink(38, 80, 160));
    text(doc, u"Courier", lineSize, address, 60, 270);
    doc.setStroke(makeSmart<Stroke>(Color::fromRGB(38, 80, 160), 0.8f));
    doc.drawLine(60, 272.5f, 60 + width, 272.5f);
    doc.setStroke(nullptr);
    doc.addHyperLink(makeSmart<PDFHyperLink>(contents, RectF(58, 258, width + 4, 17), address));

    doc.setFill(ink(0, 0, 0));
    text(doc, u"Helvetica", 11, u"When the document opens, its script writes a line to the viewer's JavaScript console.", 60, 320);
    doc.insertScript(u"console.println(\"drawpdf demo: the document was opened.\");", true, 1);
    doc.endPage();

    doc.startPage(pageSize);
    doc.setTransform(Matrix());
    doc.setStroke(nullptr);
    heading(doc, u"Where the links lead");
    text(doc, u"Helvetica", 11, u"The first line of the contents brought you to the top of this page.", 60, 115);
    doc.setFill(ink(250, 240, 200));
    doc.drawRectangle(note.x - 8, note.y - 6, 400, 60, 0, 0);
    doc.setFill(ink(0, 0, 0));
    text(doc, u"Helvetica-Bold", 12, u"A note further down", note.x, note.y + 16);
    text(doc, u"Helvetica", 11, u"The second line leads here: to this point, at the zoom the reader had.", note.x, note.y + 36);
    doc.setFill(ink(38, 80, 160));
    text(doc, u"Courier", lineSize, u"Back to the contents", 60, 760);
    doc.addHyperLink(makeSmart<PDFHyperLink>(details, RectF(56, 749, 148, 15), contents, 0.0f, 0.0f));
    doc.endPage();
}
