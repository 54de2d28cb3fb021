#include "document/NumberCheck.h"

#include <algorithm>
#include <cmath>

#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/BookmarkNode.h"
#include "drawpdf/drawing/Brush.h"
#include "drawpdf/drawing/Path.h"
#include "drawpdf/drawing/PatternBrush.h"
#include "drawpdf/drawing/Stroke.h"

namespace Drawing::PDF {

NumberCheck::NumberCheck(const PDFTrailer& trailer, const char16_t* call) noexcept
    : call_(call), limit_(trailer.isPDFA() ? maxNumberPDFA1 : maxNumber)
{
}

void NumberCheck::refuse(int messageNumber, double number, const char16_t* what, int line) const
{
    Core::VariantArray arguments{Core::String(call_), Core::String(what), number, limit_};
    throwAtCodeLocation(Core::InvalidArgumentException(messageNumber, std::move(arguments)), "NumberCheck", line);
}

void NumberCheck::value(double number, const char16_t* what) const
{
    if (!std::isfinite(number))
        refuse(24034, number, what, __LINE__);
    if (std::fabs(number) > limit_)
        refuse(limit_ == maxNumber ? 24035 : 24036, number, what, __LINE__);
}

void NumberCheck::nonNegative(double number, const char16_t* what) const
{
    value(number, what);
    if (number < 0.0)
        refuse(24037, number, what, __LINE__);
}

void NumberCheck::positive(double number, const char16_t* what) const
{
    value(number, what);
    if (!(number > 0.0))
        refuse(24044, number, what, __LINE__);
}

void NumberCheck::point(const PointF& point, const char16_t* what) const
{
    value(point.x, what);
    value(point.y, what);
}

void NumberCheck::rect(const RectF& rect, const char16_t* what) const
{
    value(rect.x, what);
    value(rect.y, what);
    value(rect.width, what);
    value(rect.height, what);
}

void NumberCheck::matrix(const Matrix& matrix, const char16_t* what) const
{
    for (const float element : matrix.getElements())
        value(element, what);
}

void NumberCheck::line(float x1, float y1, float x2, float y2) const
{
    point({x1, y1}, u"the start point");
    point({x2, y2}, u"the end point");
}

void NumberCheck::ellipse(float centerX, float centerY, float radiusX, float radiusY) const
{
    point({centerX, centerY}, u"the centre");
    value(radiusX, u"the radius");
    value(radiusY, u"the radius");
}

void NumberCheck::textPosition(float x, float y, float characterSpacing) const
{
    point({x, y}, u"the text position");
    value(characterSpacing, u"the character spacing");
}

void NumberCheck::path(const Path& path, const char16_t* what) const
{
    for (const PathCommand& command : path.getCommands()) {
        switch (command.type) {
        case PathCommandType::BezierTo:
            value(command.control1X, what);
            value(command.control1Y, what);
            value(command.control2X, what);
            value(command.control2Y, what);
            [[fallthrough]];
        case PathCommandType::MoveTo:
        case PathCommandType::LineTo:
            value(command.x, what);
            value(command.y, what);
            break;
        default:
            break;
        }
    }
}

void NumberCheck::clip(const std::vector<SmartPtr<Path>>& paths) const
{
    for (const SmartPtr<Path>& clipPath : paths) {
        if (!clipPath)
            continue;
        path(*clipPath, u"a clipping point");
        const auto commands = clipPath->getCommands();
        const auto isClose = [](const PathCommand& c) { return c.type == PathCommandType::Close; };
        const bool onlyClose = !commands.empty() && std::all_of(commands.begin(), commands.end(), isClose);
        if (onlyClose)
            throwAtCodeLocation(Core::InvalidArgumentException(24043, {Core::String(call_)}), "NumberCheck", __LINE__);
    }
}

void NumberCheck::stroke(const Stroke& stroke) const
{
    nonNegative(stroke.getThickness(), u"the line width");
    value(stroke.getMiterLimit(), u"the miter limit");
    value(stroke.getDashOffset(), u"the dash offset");
    for (const float dash : stroke.getDashArray())
        nonNegative(dash, u"a dash length");
    if (stroke.getBrush())
        brush(*stroke.getBrush());
}

void NumberCheck::brush(const Brush& brush) const
{
    if (brush.getBrushType() != BrushType::Pattern)
        return;
    const auto& pattern = static_cast<const PatternBrush&>(brush);
    point(pattern.getOffset(), u"the pattern offset");
    matrix(pattern.getMatrix(), u"the pattern matrix");
}

void NumberCheck::outline(const BookmarkNode& node) const
{
    value(node.getX(), u"a bookmark's x");
    value(node.getY(), u"a bookmark's y");
    for (const SmartPtr<BookmarkNode>& child : node.getChildren()) {
        if (child)
            outline(*child);
    }
}

} // namespace Drawing::PDF
