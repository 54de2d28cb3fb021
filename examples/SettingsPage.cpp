// The demo's page of settings overridden halfway through a document: what was decided stays decided.
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"

using namespace Drawing;
using Drawing::PDF::PDFDocument;

namespace {

void line(PDFDocument& doc, const char16_t* family, float size, const Core::String& text, float y)
{
    doc.setFont(makeSmart<Font>(family, size));
    doc.drawText(text, 0, 40, y, 0, false);
}

} // namespace

void drawSettingsPage(PDFDocument& doc)
{
    doc.startPage(SizeF(595, 842));
    doc.setTransform(Matrix());
    doc.setStroke(nullptr);
    doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(20, 20, 60)));
    line(doc, u"DejaVu Sans", 24, u"Settings decided once", 60);
    doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(0, 0, 0)));

    // Font embedding is turned off from here on: a font already in use keeps its embedded program,
    // a font first drawn now is written without one.
    PDF::PDFSettings settings = doc.getSettings();
    settings.embedFonts = false;
    doc.overrideSettings(settings);
    line(doc, u"DejaVu Sans", 12, u"DejaVu Sans, drawn after embedding was turned off: still embedded", 100);
    line(doc, u"DejaVu Sans Mono", 12, u"DejaVu Sans Mono, first drawn now: not embedded", 120);
    settings.embedFonts = true;
    doc.overrideSettings(settings);

    // PDF/A asks for rules that the pages drawn so far were not drawn under: the override is refused and
    // changes nothing.
    PDF::PDFSettings archive = doc.getSettings();
    archive.standard = PDF::PDFA1b;
    try {
        doc.overrideSettings(archive);
    } catch (const Core::Exception& refusal) {
        line(doc, u"DejaVu Sans", 12, u"Overriding to PDF/A-1b now is refused:", 160);
        line(doc, u"DejaVu Sans", 8, refusal.getMessage(), 180);
    }
    doc.endPage();
}
