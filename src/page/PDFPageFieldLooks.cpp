// Field looks: the frames and shaded areas of form fields, painted into the page content under their
// widgets.
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/GradientBrush.h"
#include "drawpdf/drawing/PathCommand.h"
#include "drawpdf/drawing/SolidColorBrush.h"
#include "drawpdf/drawing/Stroke.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

namespace {

SmartPtr<Drawing::Color> gray(std::uint8_t level)
{
    return Drawing::Color::fromRGB(level, level, level);
}

// A top-to-bottom shade between two greys.
SmartPtr<Drawing::Brush> shade(std::uint8_t from, std::uint8_t to)
{
    auto brush = makeSmart<Drawing::LinearGradientBrush>(0.0f, 0.0f, 0.0f, 1.0f, Drawing::GradientUnits::BoundingBox,
                                                         Drawing::GradientSpreadMethod::Reflect);
    brush->addStop(0.0f, gray(from), 1.0f);
    brush->addStop(1.0f, gray(to), 1.0f);
    return brush;
}

// Every look starts with a grey frame on white.
void setFrameStyle(PDFPage& page)
{
    page.setStroke(makeSmart<Drawing::Stroke>(gray(112), 1.0f, 1.2f));
    page.setFill(makeSmart<Drawing::SolidColorBrush>(gray(255), 1.0f));
}

void setTint(PDFPage& page, const SmartPtr<Drawing::Color>& background)
{
    if (background)
        page.setFill(makeSmart<Drawing::SolidColorBrush>(background, 0.3f));
}

constexpr float frameInset = 0.6f;
constexpr float innerInset = 1.8f;

} // namespace

void PDFPage::drawCheckBoxLook(Drawing::RectF& rect, SmartPtr<Drawing::Color> background)
{
    setFrameStyle(*this);
    rect.deflate(frameInset, frameInset);
    drawRectangle(rect.x, rect.y, rect.width, rect.height, 0.0f, 0.0f);
    setStroke(makeSmart<Drawing::Stroke>(gray(207), 1.0f));
    setFill(shade(215, 242));
    rect.deflate(innerInset, innerInset);
    drawRectangle(rect.x, rect.y, rect.width, rect.height, 0.0f, 0.0f);
    setTint(*this, background);
    drawRectangle(rect.x, rect.y, rect.width, rect.height, 0.0f, 0.0f);
}

void PDFPage::drawRadioButtonLook(Drawing::RectF& rect, SmartPtr<Drawing::Color> background)
{
    // Two points inside the rectangle on every side.
    const auto drawEllipseOf = [this](const Drawing::RectF& box) {
        drawEllipse(box.x + box.width * 0.5f, box.y + box.height * 0.5f, box.width * 0.5f - 2.0f,
                    box.height * 0.5f - 2.0f);
    };
    setFrameStyle(*this);
    drawEllipseOf(rect);
    rect.deflate(2.4f, 2.4f);
    setStroke(makeSmart<Drawing::Stroke>(gray(207), 1.0f));
    setFill(shade(207, 242));
    drawEllipseOf(rect);
    setTint(*this, background);
    drawEllipseOf(rect);
}

void PDFPage::drawTextFieldLook(Drawing::RectF& rect, SmartPtr<Drawing::Color> background)
{
    constexpr float radius = 1.1f;
    setFrameStyle(*this);
    rect.deflate(frameInset, frameInset);
    drawPath(Drawing::PathCommand::rectangle(rect.x, rect.y, rect.width, rect.height, radius, radius));
    rect.deflate(innerInset, innerInset);
    setStroke(nullptr);
    setTint(*this, background);
    drawPath(Drawing::PathCommand::rectangle(rect.x, rect.y, rect.width, rect.height, radius, radius));
}

} // namespace Drawing::PDF
