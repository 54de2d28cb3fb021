// The demo's page of text: font kinds, kerning, character spacing, right-to-left and shaped scripts.
#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/ResourceManagerImpl.h"

using namespace Drawing;
using Drawing::PDF::PDFDocument;

namespace {

SmartPtr<Brush> ink(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return makeSmart<SolidColorBrush>(Color::fromRGB(r, g, b));
}

void line(PDFDocument& doc, const char16_t* family, float size, const char16_t* text, float x, float y,
          float spacing = 0.0f, bool rightToLeft = false)
{
    doc.setFont(makeSmart<Font>(family, size));
    doc.drawText(text, 0, x, y, spacing, rightToLeft);
}

} // namespace

void drawTextPage(PDFDocument& doc)
{
    doc.startPage(SizeF(595, 842));
    doc.setTransform(Matrix());
    doc.setStroke(nullptr);
    doc.setFill(ink(20, 20, 60));
    line(doc, u"DejaVu Sans", 24, u"Text", 40, 60);

    doc.setFill(ink(0, 0, 0));
    line(doc, u"DejaVu Sans", 12, u"DejaVu Sans, a composite TrueType subset: Gr\u00fc\u00dfe, \u03a9\u03bc\u03ad\u03b3\u03b1, \u041f\u0440\u0438\u0432\u0435\u0442", 40, 100);
    line(doc, u"Helvetica", 12, u"Helvetica, one of the 14 standard fonts: built into every reader", 40, 120);
    line(doc, u"Times-Bold", 12, u"Times-Bold: caf\u00e9, na\u00efve, \u00e0 la cr\u00e8me br\u00fbl\u00e9e", 40, 140);
    line(doc, u"IPAGothic", 12, u"IPA Gothic: \u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8", 40, 160);

    // A font file the host hands in itself, here a URW Type 1 program with its AFM metrics.
    doc.getResourceManager()->registerFontFile(u"Demo Nimbus", u"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
    line(doc, u"Demo Nimbus", 12, u"A registered Type 1 program, embedded whole", 40, 180);

    // Kerning pulls the pairs together; character spacing adds the same amount after every glyph.
    line(doc, u"DejaVu Sans", 28, u"AVAVAV WAVE To", 40, 240);
    line(doc, u"DejaVu Sans", 28, u"AVAVAV WAVE To", 40, 280, 4.0f);

    // Stroked and filled-and-stroked text.
    doc.setStroke(makeSmart<Stroke>(Color::fromRGB(200, 0, 0), 0.8f));
    doc.setFill(nullptr);
    line(doc, u"DejaVu Sans", 36, u"Outline", 40, 340);
    doc.setFill(ink(255, 220, 120));
    line(doc, u"DejaVu Sans", 36, u"Both", 250, 340);
    doc.setStroke(nullptr);

    // Scripts the shaper joins, reorders and stacks.
    doc.setFill(ink(0, 0, 0));
    line(doc, u"Noto Sans Arabic", 20, u"\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064e\u0647\u0650 \u0633\u0644\u0627\u0645", 40, 400, 0, true);
    line(doc, u"Noto Sans Hebrew", 20, u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD \u05E2\u05D5\u05DC\u05DD", 40, 440, 0, true);
    line(doc, u"Lohit Devanagari", 20, u"\u0939\u093F\u0928\u094D\u0926\u0940 \u0915\u094D\u0937 \u0915\u093F", 40, 480);
    line(doc, u"DejaVu Sans", 14, u"Mixed: the word \u0633\u0644\u0627\u0645 means peace, \u05E9\u05DC\u05D5\u05DD too.", 40, 520);
    // Reph, two-part vowel signs and sara am: every glyph maps back to its share of the words.
    line(doc, u"Noto Sans Devanagari", 20, u"\u0915\u0930\u094D\u092E \u0927\u0930\u094D\u092E", 40, 560);
    line(doc, u"Noto Sans Bengali", 20, u"\u0995\u09B0\u09CD\u09AE \u0995\u09CB\u09A5\u09BE\u09DF", 200, 560);
    line(doc, u"Noto Sans Tamil", 20, u"\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD \u0B95\u0BCA\u0BA3\u0BCD\u0B9F\u0BC1", 40, 600);
    line(doc, u"Noto Sans Thai", 20, u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 \u0E17\u0E33\u0E07\u0E32\u0E19", 250, 600);

    // Every size of a face shares one font dictionary and one embedded program.
    line(doc, u"DejaVu Sans", 7, u"All the sizes of DejaVu Sans on this page, 7 to 36 points, share one embedded program.", 40, 640);
    doc.endPage();
}
