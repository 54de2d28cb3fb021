// The demo's signature page: a visible signature field framed on the page, its appearance showing the
// signer and the signing time, with the reason and location drawn below it. The demo is signed only when the host set a certificate up (setUpDemoSignature);
// otherwise the page shows the empty panel.
#include <string>

#include "drawpdf/PDFCertId.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"

using namespace Drawing;
using Drawing::PDF::PDFCertId;
using Drawing::PDF::PDFDocument;

namespace {

const SizeF pageSize(595.276f, 841.89f);
// Field rectangles are in 96-dpi pixels; the page is drawn in points.
constexpr float pixelsPerPoint = 96.0f / 72.0f;

void text(PDFDocument& doc, float size, const Core::String& line, float x, float y)
{
    doc.setFont(makeSmart<Font>(u"Helvetica", size));
    doc.drawText(line, 0, x, y, 0, false);
}

} // namespace

// Signs the demo document with the first identity of the store directory whose subject holds
// "drawpdf demo". Call right after startDocument. False when the store holds no such identity.
bool setUpDemoSignature(PDFDocument& doc, const std::string& storeDirectory)
{
    try {
        Drawing::PDF::setCertificateStore(storeDirectory);
        doc.setCertId(makeSmart<PDFCertId>(u"drawpdf demo", u""), u"drawpdf demo", u"Demo host", u"Tour of drawpdf",
                      u"DemoSignature", nullptr);
        return true;
    } catch (const Core::Exception&) {
        return false;
    }
}

void drawSignaturePage(PDFDocument& doc)
{
    doc.startPage(pageSize);
    doc.setTransform(Matrix());
    const int pageIndex = doc.getPageCount() - 1;

    doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(20, 20, 20)));
    text(doc, 22, u"Digital signature", 60, 80);
    text(doc, 11, u"The panel below is a signature field. A viewer shows who signed the file and whether any", 60, 110);
    text(doc, 11, u"byte changed since; the signature covers the whole file but its own value.", 60, 126);

    const RectF panel(60, 160, 300, 90);
    doc.setStroke(makeSmart<Stroke>(Color::fromRGB(38, 80, 160), 1.5f));
    doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(235, 241, 250)));
    doc.drawRectangle(panel.x, panel.y, panel.width, panel.height, 6, 6);
    doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(38, 80, 160)));
    text(doc, 10, u"Reason: Tour of drawpdf", panel.x + 14, panel.y + 60);
    text(doc, 10, u"Location: Demo host", panel.x + 14, panel.y + 78);

    // The field takes the panel's top half, where its own appearance shows the signer and the time.
    try {
        doc.insertSignature(pageIndex, RectF((panel.x + 12) * pixelsPerPoint, panel.y * pixelsPerPoint,
                                             (panel.width - 12) * pixelsPerPoint, 45 * pixelsPerPoint));
    } catch (const Core::NullPointerException&) {
        // No certificate was set up: the document stays unsigned and the panel empty.
        doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(160, 40, 40)));
        text(doc, 10, u"(This copy is not signed.)", panel.x, panel.y + panel.height + 20);
    }
    doc.endPage();
}
