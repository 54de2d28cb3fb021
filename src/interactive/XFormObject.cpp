#include "interactive/XFormObject.h"

#include <algorithm>

#include "document/PDFStream.h"
#include "drawpdf/drawing/GradientBrush.h"
#include "drawpdf/drawing/Matrix.h"
#include "drawpdf/drawing/PathCommand.h"
#include "drawpdf/drawing/SolidColorBrush.h"
#include "drawpdf/drawing/Stroke.h"
#include "platform/fonts/FontProgram.h"
#include "resources/PDFFontResourceManager.h"

namespace Drawing::PDF {

namespace {

// Checked before the fragment part takes any number, so a refused appearance leaves none behind.
PDFTrailer* requireFont(PDFTrailer* trailer, const SmartPtr<Drawing::Font>& font)
{
    if (!font)
        Core::throwNullPointer();
    return trailer;
}

SmartPtr<Drawing::Color> rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return Drawing::Color::fromRGB(r, g, b);
}

// The box is drawn in the host's y-down space: flip the form's upright space by its height.
Drawing::Matrix flipped(float height)
{
    return Drawing::Matrix(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, height);
}

// Baseline of a text centred on the box's middle: 0.35 of the text height below it.
float centredBaseline(float boxHeight, float textHeight)
{
    const float middle = 0.5f * textHeight + 0.5f * boxHeight;
    return static_cast<float>(middle - 0.3 * 0.5 * textHeight);
}

} // namespace

XFormObject::XFormObject(PDFTrailer* trailer, const Drawing::RectF& rect, SmartPtr<Drawing::Color> foreground,
                         SmartPtr<Drawing::Color> background, int kind, const Core::String& text,
                         SmartPtr<Drawing::Font> font, bool on)
    : PDFXObject(requireFont(trailer, font), rect.width, rect.height, 0), text_(text), rect_(rect), kind_(kind), on_(on),
      foregroundColor_(std::move(foreground)), backgroundColor_(std::move(background)),
      font_(makeSmart<XFormFont>(*font))
{
    // Widgets refer to their appearance by number before anything places it.
    place();
}

XFormObject::XFormObject(PDFTrailer* trailer, const Drawing::RectF& rect, SmartPtr<Drawing::Color> foreground,
                         SmartPtr<Drawing::Color> background, int kind, bool on)
    : PDFXObject(trailer, rect.width, rect.height, 0), rect_(rect), kind_(kind), on_(on),
      foregroundColor_(std::move(foreground)), backgroundColor_(std::move(background))
{
    place();
}

XFormObject::~XFormObject() = default;

SmartPtr<Drawing::Color> XFormObject::markColor() const
{
    return foregroundColor_ ? foregroundColor_ : rgb(0, 0, 0);
}

void XFormObject::drawCheckMark()
{
    if (!on_)
        return;
    setTransform(flipped(rect_.height));
    const SmartPtr<Drawing::Color> color = markColor();
    setStroke(makeSmart<Drawing::Stroke>(color, 0.0f));
    setFill(makeSmart<Drawing::SolidColorBrush>(color, 1.0f));
    // The check mark (a20) stands at code 0x34 of ZapfDingbats; a program that maps its glyphs by
    // their Unicode names reaches it as U+2714 instead.
    Core::String mark(u"4");
    activateFont(getGraphicsState()->getFont());
    const Drawing::FontProgram& program = *getCurrentFontManager()->getFontProgram();
    if (program.getGlyphIndex(U'4') < 0 && program.getGlyphIndex(U'\u2714') >= 0)
        mark = Core::String(u"\u2714");
    const Drawing::SizeF size = measureString(mark);
    drawText(mark, 0, (rect_.width - size.width) * 0.5f, centredBaseline(rect_.height, size.height), 0.0f, false);
}

void XFormObject::drawRadioDot()
{
    if (!on_)
        return;
    const SmartPtr<Drawing::Color> color = markColor();
    setStroke(makeSmart<Drawing::Stroke>(color, 1.0f));
    setFill(makeSmart<Drawing::SolidColorBrush>(color));
    const float cx = rect_.width * 0.5f;
    const float cy = rect_.height * 0.5f;
    const float r = std::min(cx, cy) * 0.3f;
    drawEllipse(cx, cy, r, r);
}

void XFormObject::drawButtonFace()
{
    const Drawing::RectF box = rect_;
    setTransform(flipped(box.height));
    setStroke(makeSmart<Drawing::Stroke>(rgb(112, 112, 112), 1.0f, 1.2f));
    setFill(makeSmart<Drawing::SolidColorBrush>(rgb(255, 255, 255), 1.0f));
    rect_.deflate(0.6f, 0.6f);
    drawPath(Drawing::PathCommand::rectangle(rect_.x, rect_.y, rect_.width, rect_.height, 1.2f, 1.2f));
    setStroke(nullptr);

    auto face = makeSmart<Drawing::LinearGradientBrush>(0.0f, 0.0f, 0.0f, 1.0f, Drawing::GradientUnits::BoundingBox,
                                                        Drawing::GradientSpreadMethod::Reflect);
    face->addStop(0.0f, rgb(242, 242, 242), 1.0f);
    face->addStop(0.5f, rgb(235, 235, 235), 1.0f);
    face->addStop(0.5f, rgb(221, 221, 221), 1.0f);
    face->addStop(1.0f, rgb(207, 207, 207), 1.0f);
    setFill(face);
    rect_.deflate(1.8f, 1.8f);
    const SmartPtr<Drawing::Path> inner =
        Drawing::PathCommand::rectangle(rect_.x, rect_.y, rect_.width, rect_.height, 1.2f, 1.2f);
    drawPath(inner);
    if (backgroundColor_)
        setFill(makeSmart<Drawing::SolidColorBrush>(backgroundColor_, 0.3f));
    drawPath(inner);

    setFont(font_);
    const Drawing::SizeF size = measureString(text_);
    setFill(makeSmart<Drawing::SolidColorBrush>(markColor(), 1.0f));
    drawText(text_, 0, (box.width - size.width) * 0.5f + box.x, box.height * 0.5f + box.y + size.height / 3.0f, 0.0f,
             false);
}

void XFormObject::drawTextValue(Core::String value, bool multiline)
{
    content()->write(std::string_view("/Tx BMC\n"));
    setFont(font_);
    setTransform(flipped(rect_.height));
    setFill(makeSmart<Drawing::SolidColorBrush>(markColor()));
    setStroke(nullptr);
    const Drawing::SizeF size = measureString(text_);
    if (!multiline) {
        drawText(value, 0, 2.0f, centredBaseline(rect_.height, size.height), 0.0f, false);
    } else {
        // One text line per line of the value: a font has no glyph that breaks a line.
        const std::u16string& units = value.str();
        float baseline = size.height - 2.0f;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = units.find_first_of(u"\r\n", start);
            const std::size_t length = (end == std::u16string::npos ? units.size() : end) - start;
            if (length > 0)
                drawText(Core::String(units.substr(start, length)), 0, 2.0f, baseline, 0.0f, false);
            if (end == std::u16string::npos)
                break;
            start = end + (units.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
            baseline += size.height;
        }
    }
    content()->write(std::string_view("EMC\n"));
}

} // namespace Drawing::PDF
