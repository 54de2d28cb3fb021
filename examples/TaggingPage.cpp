// The demo's page of tagged content: a titled section, paragraphs (one of them partly German), a chart
// with alternate text and a small table with header cells. In a document whose standard asks for tags
// (PDFA1a or TaggedPDF) a screen reader follows the structure; in any other the page looks the same,
// without tags.
#include <string>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/Drawing.h"

using namespace Drawing;
using Drawing::PDF::PDFDocument;

namespace {

const SizeF pageSize(595.276f, 841.89f);

SmartPtr<Brush> solid(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return makeSmart<SolidColorBrush>(Color::fromRGB(r, g, b));
}

// Forwards the tag calls only when the document is tagged: they throw in one that is not.
class Tags {
public:
    Tags(PDFDocument& doc, int pageIndex) : doc_(doc), pageIndex_(pageIndex), on_(doc.isTagged()) {}

    void open(void (PDFDocument::*tag)())
    {
        if (on_)
            (doc_.*tag)();
    }
    void part(const char16_t* language)
    {
        if (on_)
            doc_.tagPart(language);
    }
    void cell(bool header)
    {
        if (on_)
            doc_.tagTableCell(header);
    }
    void close()
    {
        if (on_)
            doc_.endTag();
    }
    // What draw puts on the page becomes the content of a Span, in the given language.
    template <class Draw>
    void span(const char16_t* language, Draw draw)
    {
        if (on_)
            doc_.tagSpanAndMark(pageIndex_, language);
        draw();
        if (on_)
            doc_.endTagAndMark();
    }
    template <class Draw>
    void figure(const char16_t* alternateText, Draw draw)
    {
        if (on_)
            doc_.tagFigureAndMark(pageIndex_, alternateText);
        draw();
        if (on_)
            doc_.endTagAndMark();
    }

private:
    PDFDocument& doc_;
    int pageIndex_;
    bool on_;
};

void write(PDFDocument& doc, const char16_t* text, float x, float y, float size = 11, bool bold = false)
{
    doc.setStroke(nullptr);
    doc.setFill(solid(20, 20, 40));
    doc.setFont(makeSmart<Font>(u"DejaVu Sans", size, bold ? Font::boldWeight : Font::normalWeight));
    doc.drawText(text, 0, x, y, 0, false);
}

void drawParagraphs(PDFDocument& doc, Tags& tags)
{
    tags.open(&PDFDocument::tagParagraph);
    // One span a line, so that readers keep the space at the line break.
    tags.span(u"", [&] { write(doc, u"Everything on this page belongs to a structure element: the heading, each ", 50, 130); });
    tags.span(u"", [&] { write(doc, u"paragraph, the chart and the cells of the table below.", 50, 146); });
    tags.close();
    tags.open(&PDFDocument::tagParagraph);
    tags.span(u"", [&] { write(doc, u"A reader that speaks can switch languages within a line:", 50, 176); });
    tags.span(u"de-DE", [&] { write(doc, u"Dieser Satz ist deutsch.", 50, 192); });
    tags.close();
}

void drawChart(PDFDocument& doc, Tags& tags)
{
    tags.figure(u"Bar chart: pages written per second rose from 120 to 310 over three releases.", [&] {
        doc.setStroke(makeSmart<Stroke>(Color::fromRGB(60, 60, 60), 1.0f));
        doc.setFill(nullptr);
        doc.drawLine(60, 240, 60, 380);
        doc.drawLine(60, 380, 330, 380);
        const struct {
            float height;
            std::uint8_t r, g, b;
        } bars[] = {{50, 38, 139, 210}, {90, 42, 161, 152}, {130, 133, 153, 0}};
        float x = 90;
        for (const auto& bar : bars) {
            doc.setStroke(nullptr);
            doc.setFill(solid(bar.r, bar.g, bar.b));
            doc.drawRectangle(x, 380 - bar.height, 50, bar.height, 0, 0);
            x += 80;
        }
    });
}

void drawTable(PDFDocument& doc, Tags& tags)
{
    const char16_t* header[] = {u"Release", u"Pages/s"};
    const char16_t* rows[][2] = {{u"0.1", u"120"}, {u"0.2", u"205"}, {u"0.3", u"310"}};
    const float left = 50, top = 420, width = 120, height = 22;
    tags.open(&PDFDocument::tagTable);
    tags.open(&PDFDocument::tagTableRow);
    for (int column = 0; column < 2; ++column) {
        tags.cell(true);
        tags.span(u"", [&] {
            doc.setStroke(nullptr);
            doc.setFill(solid(220, 228, 240));
            doc.drawRectangle(left + width * column, top, width, height, 0, 0);
            write(doc, header[column], left + width * column + 8, top + 15, 11, true);
        });
        tags.close();
    }
    tags.close();
    for (int row = 0; row < 3; ++row) {
        tags.open(&PDFDocument::tagTableRow);
        for (int column = 0; column < 2; ++column) {
            tags.cell(false);
            tags.span(u"", [&] { write(doc, rows[row][column], left + width * column + 8, top + height * (row + 1) + 15); });
            tags.close();
        }
        tags.close();
    }
    tags.close();
    // The rules are decoration, outside every tag.
    doc.setStroke(makeSmart<Stroke>(Color::fromRGB(120, 120, 140), 0.5f));
    doc.setFill(nullptr);
    for (int line = 0; line <= 4; ++line)
        doc.drawLine(left, top + height * line, left + 2 * width, top + height * line);
}

} // namespace

void drawTaggingPage(PDFDocument& doc)
{
    // The marked calls name the page they draw on by its index, which is the count of pages before it.
    Tags tags(doc, doc.getPageCount());
    doc.startPage(pageSize);
    doc.setTransform(Matrix());
    tags.part(u"en");
    tags.open(&PDFDocument::tagSect);
    tags.span(u"", [&] { write(doc, u"Tagged content", 50, 80, 24, true); });
    drawParagraphs(doc, tags);
    drawChart(doc, tags);
    drawTable(doc, tags);
    tags.close();
    tags.close();
    if (!doc.isTagged())
        write(doc, u"(This document's standard asks for no tags, so the page carries none.)", 50, 560, 9);
    doc.endPage();
}
