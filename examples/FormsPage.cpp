// The demo's page of interactive forms: one form with a field of every kind the library writes, each
// next to its label, and a push button that runs a script.
#include <cstdint>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/XFormTriggerAction.h"
#include "drawpdf/drawing/Drawing.h"

using namespace Drawing;
using Drawing::PDF::PDFDocument;
using Drawing::PDF::XFormTriggerList;

void drawFormsPage(PDFDocument& doc);

namespace {

const SizeF pageSize(595.276f, 841.89f);
// Field rectangles are given in 96-dpi pixels; the page is laid out in points.
constexpr float pixelsPerPoint = 96.0f / 72.0f;
// The looks are painted in the field's own pixel space, so they sit under the widgets.
const Matrix pixelSpace(0.75f, 0.0f, 0.0f, 0.75f, 0.0f, 0.0f);
constexpr std::int32_t greetingScript = 4101;
constexpr std::int32_t draftScript = 4102;

RectF pixels(float x, float y, float width, float height)
{
    return RectF(x * pixelsPerPoint, y * pixelsPerPoint, width * pixelsPerPoint, height * pixelsPerPoint);
}

SmartPtr<Font> fieldFont()
{
    return makeSmart<Font>(u"Helvetica", 11);
}

SmartPtr<Color> ink()
{
    return Color::fromRGB(20, 40, 110);
}

// Labels are drawn in points, after a field has left its pixel matrix on the page.
void label(PDFDocument& doc, const Core::String& text, float y, float x = 60)
{
    doc.setTransform(Matrix());
    doc.setStroke(nullptr);
    doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(0, 0, 0)));
    doc.setFont(makeSmart<Font>(u"Helvetica", 12));
    doc.drawText(text, 0, x, y + 14, 0, false);
}

} // namespace

void drawFormsPage(PDFDocument& doc)
{
    doc.startPage(pageSize);
    doc.setTransform(Matrix());
    doc.setStroke(nullptr);
    doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(20, 20, 60)));
    doc.setFont(makeSmart<Font>(u"Helvetica-Bold", 24));
    doc.drawText(u"Interactive forms", 0, 60, 80, 0, false);
    doc.insertScript(u"app.alert('Hello from a drawpdf form');", false, greetingScript);
    doc.insertScript(u"app.alert('An earlier draft of the greeting');", false, draftScript);

    doc.beginForm();

    label(doc, u"Name", 120);
    Core::String name = u"name", value = u"Ada Lovelace";
    RectF rect = pixels(200, 120, 300, 20);
    XFormTriggerList none;
    doc.drawTextField(name, value, 64, false, false, rect, ink(), nullptr, none, pixelSpace, fieldFont(), true);

    label(doc, u"Password", 155);
    Core::String secret = u"password", hidden = u"";
    rect = pixels(200, 155, 300, 20);
    doc.drawTextField(secret, hidden, 32, false, true, rect, ink(), nullptr, none, pixelSpace, fieldFont(), true);

    label(doc, u"Comments", 190);
    Core::String comments = u"comments", remark = u"Several lines of text";
    rect = pixels(200, 190, 300, 60);
    doc.drawTextField(comments, remark, 0, true, false, rect, ink(), Color::fromRGB(255, 250, 205), none, pixelSpace,
                      fieldFont(), true);

    label(doc, u"Subscribe", 270);
    Core::String subscribe = u"subscribe";
    rect = pixels(200, 270, 18, 18);
    doc.drawCheckbox(subscribe, true, rect, ink(), nullptr, none, pixelSpace, u"Yes", true);

    label(doc, u"Size", 310);
    const char16_t* sizes[] = {u"Small", u"Medium", u"Large"};
    for (int i = 0; i < 3; ++i) {
        Core::String group = u"size", state = sizes[i];
        rect = pixels(200.0f + 100.0f * static_cast<float>(i), 310, 18, 18);
        doc.drawRadioButton(group, state, rect, ink(), nullptr, none, pixelSpace, true, i == 1);
        // Each button's label sits right of it.
        label(doc, state, 310, 225.0f + 100.0f * static_cast<float>(i));
    }

    label(doc, u"Signature", 350);
    Core::String signature = u"approval", empty = u"";
    rect = pixels(200, 350, 300, 40);
    doc.drawSignatureField(signature, empty, 0, false, false, rect, ink(), Color::fromRGB(230, 240, 255), none,
                           pixelSpace, fieldFont(), true);

    Core::String hello = u"hello", helloCaption = u"Say hello";
    rect = pixels(200, 420, 120, 28);
    // A trigger given twice runs the last action given for it: the greeting, not the draft.
    XFormTriggerList onClick = {{draftScript, Drawing::PDF::MouseUp}, {greetingScript, Drawing::PDF::MouseUp}};
    doc.drawButton(hello, helloCaption, rect, ink(), Color::fromRGB(38, 139, 210), onClick,
                   fieldFont(), Matrix(), true);

    Core::String send = u"send", sendCaption = u"Submit";
    rect = pixels(340, 420, 120, 28);
    doc.drawSubmit(send, sendCaption, rect, Color::fromRGB(0, 0, 0), nullptr, none, fieldFont(), Matrix(),
                   u"https://example.com/forms/submit", u"", true);

    doc.endForm();
    doc.endPage();
}
