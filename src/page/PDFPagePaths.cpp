// The path, stroke and painting members of PDFPage.
#include <algorithm>
#include <cmath>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "drawpdf/drawing/PathCommand.h"
#include "drawpdf/drawing/SolidColorBrush.h"
#include "page/PDFPage.h"
#include "resources/PDFGraphicsStateResource.h"

namespace Drawing::PDF {

namespace {

constexpr float opaqueTolerance = 0.00001f;

[[noreturn]] void refuse(const char16_t* what)
{
    throwAtCodeLocation(Core::InvalidArgumentException(what), "PDFPage", __LINE__);
}

float clampOpacity(float opacity) noexcept
{
    if (!(opacity >= 0.0f))
        return 0.0f;
    return opacity > 1.0f ? 1.0f : opacity;
}

} // namespace

bool PDFPage::isGradient(const Drawing::Brush& brush) noexcept
{
    const Drawing::BrushType type = brush.getBrushType();
    return type == Drawing::BrushType::LinearGradient || type == Drawing::BrushType::RadialGradient;
}

void PDFPage::openBlock()
{
    beginBlock();
    emit("q\n");
    writeClip(graphicsState_->getClipPaths());
    writeTransform(graphicsState_->getMatrix());
}

void PDFPage::writeClipPath(const Drawing::Path& path, const Drawing::Matrix* matrix)
{
    if (path.isEmpty()) {
        // A clip path without geometry clips everything away.
        emit("0 0 0 0 re\nW\nn\n");
        return;
    }
    if (matrix)
        writePath(path, *matrix);
    else
        writePath(&path);
    emit("W\nn\n");
}

bool PDFPage::clipCacheMatches(const Drawing::PathList& paths) const
{
    if (!cachedClipValid_ || paths.size() != cachedClipPaths_.size())
        return false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].get() != cachedClipPaths_[i])
            return false;
        if (!paths[i])
            continue;
        const std::span<const Drawing::PathCommand> commands = paths[i]->getCommands();
        if (at + commands.size() > cachedClipCommands_.size() ||
            !std::equal(commands.begin(), commands.end(), cachedClipCommands_.begin() + static_cast<std::ptrdiff_t>(at)))
            return false;
        at += commands.size();
    }
    return at == cachedClipCommands_.size();
}

void PDFPage::writeClip(const Drawing::PathList& paths)
{
    if (clipCacheMatches(paths)) {
        block().append(cachedClipText_);
        return;
    }
    // The clip comes before the block's "cm", so it is flipped into default page space here. The points
    // are mapped while they are written: no copy of the host's path is made.
    const std::size_t start = block().size();
    const Drawing::Matrix flip(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, size_.height);
    for (const SmartPtr<Drawing::Path>& path : paths) {
        if (path)
            writeClipPath(*path, &flip);
    }
    cachedClipValid_ = true;
    cachedClipText_.assign(block(), start, std::string::npos);
    cachedClipPaths_.clear();
    cachedClipCommands_.clear();
    for (const SmartPtr<Drawing::Path>& path : paths) {
        cachedClipPaths_.push_back(path.get());
        if (path)
            cachedClipCommands_.insert(cachedClipCommands_.end(), path->getCommands().begin(), path->getCommands().end());
    }
}

void PDFPage::writeTransform(const Drawing::Matrix& matrix)
{
    if (matrix.isIdentity())
        return;
    if (cachedMatrixText_.empty() || !(matrix == cachedMatrix_)) {
        cachedMatrix_ = matrix;
        cachedMatrixText_.clear();
        Core::Format::append(cachedMatrixText_, "{0} {1} {2} {3} {4} {5} cm\n", coordinate(matrix.getScaleX()),
                             matrix.getShearY(), matrix.getShearX(), coordinate(matrix.getScaleY()),
                             matrix.getTranslateX(), matrix.getTranslateY());
    }
    block().append(cachedMatrixText_);
}

template <class Map>
void PDFPage::writeCommands(const Drawing::Path& path, Map map)
{
    bool hasCurrentPoint = false;
    for (const Drawing::PathCommand& command : path.getCommands()) {
        switch (command.type) {
        case Drawing::PathCommandType::MoveTo: {
            const Drawing::PointF p = map(command.x, command.y);
            emit("{0} {1} m\n", coordinate(p.x), coordinate(p.y));
            hasCurrentPoint = true;
            break;
        }
        case Drawing::PathCommandType::Close:
            // A close before any point would leave readers without a current point.
            if (hasCurrentPoint)
                emit("h\n");
            break;
        case Drawing::PathCommandType::LineTo: {
            const Drawing::PointF p = map(command.x, command.y);
            if (!hasCurrentPoint)
                emit("{0} {1} m\n", coordinate(p.x), coordinate(p.y));
            emit("{0} {1} l\n", coordinate(p.x), coordinate(p.y));
            hasCurrentPoint = true;
            break;
        }
        case Drawing::PathCommandType::BezierTo: {
            const Drawing::PointF c1 = map(command.control1X, command.control1Y);
            const Drawing::PointF c2 = map(command.control2X, command.control2Y);
            const Drawing::PointF p = map(command.x, command.y);
            if (!hasCurrentPoint)
                emit("{0} {1} m\n", coordinate(c1.x), coordinate(c1.y));
            emit("{0} {1} {2} {3} {4} {5} c\n", coordinate(c1.x), coordinate(c1.y), coordinate(c2.x), coordinate(c2.y),
                 coordinate(p.x), coordinate(p.y));
            hasCurrentPoint = true;
            break;
        }
        default:
            throwAtCodeLocation(Core::UnreacheableCodeException(u"an unknown path command"), "PDFPage", 1402);
        }
    }
}

void PDFPage::writePath(const Drawing::Path* path)
{
    if (path)
        writeCommands(*path, [](float x, float y) { return Drawing::PointF(x, y); });
}

void PDFPage::writePath(const Drawing::Path& path, const Drawing::Matrix& matrix)
{
    writeCommands(path, [&matrix](float x, float y) { return matrix.transformPoint(Drawing::PointF(x, y)); });
}

void PDFPage::writeLineStyle(const Drawing::Stroke& stroke)
{
    const std::vector<float>& dashes = stroke.getDashArray();
    const auto cap = static_cast<int>(stroke.getStartLineCap());
    const auto join = static_cast<int>(stroke.getLineJoin());
    LineStyle& cached = cachedLineStyle_;
    if (cached.cap == cap && cached.join == join && cached.thickness == stroke.getThickness() &&
        cached.miterLimit == stroke.getMiterLimit() && cached.dashOffset == stroke.getDashOffset() && cached.dashes == dashes) {
        block().append(cachedLineStyleText_);
        return;
    }
    const std::size_t start = block().size();
    bool dashed = false;
    for (const float dash : dashes) {
        if (!(dash >= 0.0f))
            refuse(u"a dash entry must not be negative");
        dashed = dashed || dash != 0.0f;
    }
    if (dashed) {
        emit("[");
        for (const float dash : dashes)
            emit("{0} ", dash);
        emit("] {0} d\n", stroke.getDashOffset());
    }
    if (cap < 0 || cap > 2)
        throwAtCodeLocation(Core::UnreacheableCodeException(u"an unknown line cap"), "PDFPage", 1237);
    emit("{0} J\n", cap);
    // The drawing types number bevel 1 and round 2; PDF numbers them the other way round.
    static constexpr int pdfJoin[] = {0, 2, 1};
    if (join < 0 || join > 2)
        throwAtCodeLocation(Core::UnreacheableCodeException(u"an unknown line join"), "PDFPage", 1258);
    emit("{0} j\n", pdfJoin[join]);
    if (!(stroke.getMiterLimit() >= 1.0f))
        refuse(u"a miter limit must be at least 1");
    emit("{0} M\n", stroke.getMiterLimit());
    if (!(stroke.getThickness() >= 0.0f))
        refuse(u"a line width must not be negative");
    emit("{0} w\n", stroke.getThickness());
    // Only a style that was written in full is remembered.
    cached = LineStyle{stroke.getThickness(), stroke.getMiterLimit(), stroke.getDashOffset(), cap, join, dashes};
    cachedLineStyleText_.assign(block(), start, std::string::npos);
}

void PDFPage::writeStroke(const SmartPtr<Drawing::Stroke>& stroke, const Drawing::RectF* box)
{
    if (!stroke)
        return;
    writeLineStyle(*stroke);
    if (!box || !isGradient(*stroke->getBrush())) {
        writeBrush(stroke->getBrush(), false, nullptr);
        return;
    }
    // A line along an axis has a flat box: the gradient spreads across the width it strokes.
    Drawing::RectF painted = *box;
    const float width = stroke->getThickness();
    if (painted.width == 0.0f) {
        painted.x -= width / 2.0f;
        painted.width = width;
    }
    if (painted.height == 0.0f) {
        painted.y -= width / 2.0f;
        painted.height = width;
    }
    writeBrush(stroke->getBrush(), false, &painted);
}

void PDFPage::writeBrush(const SmartPtr<Drawing::Brush>& brush, bool fill, const Drawing::RectF* box)
{
    switch (brush->getBrushType()) {
    case Drawing::BrushType::SolidColor:
        writeColor(static_cast<const Drawing::SolidColorBrush&>(*brush).getColor(), fill);
        return;
    case Drawing::BrushType::LinearGradient:
    case Drawing::BrushType::RadialGradient:
        // Shapes fill with "sh" inside their clip; text and strokes paint with the shading as a pattern
        // colour. Without a box to spread over, the colour in effect stays.
        if (box)
            writeGradientPattern(brush, *box, fill);
        return;
    case Drawing::BrushType::Pattern:
        writePatternBrush(brush, fill);
        return;
    default:
        throwAtCodeLocation(Core::UnreacheableCodeException(u"an unknown brush type"), "PDFPage", fill ? 1330 : 1295);
    }
}

void PDFPage::writeFill(const SmartPtr<Drawing::Brush>& brush, const Drawing::RectF* box)
{
    if (brush)
        writeBrush(brush, true, box);
}

void PDFPage::writeTransparency(const SmartPtr<Drawing::Stroke>& stroke, const SmartPtr<Drawing::Brush>& brush)
{
    const float strokeAlpha = stroke ? clampOpacity(stroke->getOpacity()) : 1.0f;
    const float fillAlpha = brush ? clampOpacity(brush->getOpacity()) : 1.0f;
    if (std::fabs(strokeAlpha - 1.0f) < opaqueTolerance && std::fabs(fillAlpha - 1.0f) < opaqueTolerance)
        return;
    PDFTrailer& registry = document();
    if (registry.isPDFA() || registry.isPDFX()) {
        Core::Log::warning(Core::String::formatS(24016));
        return;
    }
    const Core::String key = PDFGraphicsStateResource::makeKey(strokeAlpha, fillAlpha);
    if (!registry.hasGraphicsState(key))
        registry.addGraphicsState(makeSmart<PDFGraphicsStateResource>(&registry, fillAlpha, strokeAlpha));
    resources_->addGraphicsState(key);
    emit("/{0} gs\n", registry.getGraphicsStateName(key));
}

void PDFPage::writeStyle(const SmartPtr<Drawing::Stroke>& stroke, const SmartPtr<Drawing::Brush>& brush,
                         const Drawing::RectF* strokeBox, const Drawing::RectF* fillBox)
{
    writeStroke(stroke, strokeBox);
    writeFill(brush, fillBox);
    writeTransparency(stroke, brush);
}

void PDFPage::writePaintOperator()
{
    const bool stroked = graphicsState_->hasStroke();
    const bool filled = graphicsState_->hasFill();
    const Drawing::FillMode mode = filled ? graphicsState_->getFill()->getFillMode() : Drawing::FillMode::NonZeroWinding;
    if (mode != Drawing::FillMode::NonZeroWinding && mode != Drawing::FillMode::EvenOdd)
        throwAtCodeLocation(Core::UnreacheableCodeException(u"an unknown fill mode"), "PDFPage", 773);
    const bool evenOdd = mode == Drawing::FillMode::EvenOdd;
    if (stroked && filled)
        emit(evenOdd ? "B*\n" : "B\n");
    else if (stroked)
        emit("S\n");
    else if (filled)
        emit(evenOdd ? "f*\n" : "f\n");
}

void PDFPage::drawLine(float x1, float y1, float x2, float y2)
{
    if (!graphicsState_->hasStroke())
        return;
    openBlock();
    const Drawing::RectF box(std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
    writeStyle(graphicsState_->getStroke(), graphicsState_->getFill(), &box);
    emit("{0} {1} m\n{2} {3} l\n", x1, y1, x2, y2);
    writePaintOperator();
    emit("Q\n");
    commitBlock();
}

void PDFPage::writeRectangle(const Drawing::RectF& rectangle)
{
    const float numbers[] = {rectangle.x, rectangle.y, rectangle.width, rectangle.height};
    // The numbers go straight to the block, the line a page writes most; a number the formatter
    // refuses takes the formatter's way, which throws before anything is written.
    for (const float number : numbers) {
        if (!std::isfinite(number)) {
            emit("{0} {1} {2} {3} re\n", rectangle.x, rectangle.y, rectangle.width, rectangle.height);
            return;
        }
    }
    std::string& out = block();
    for (const float number : numbers) {
        Core::Format::appendReal(out, number);
        out += ' ';
    }
    out += "re\n";
}

void PDFPage::drawShape(const Drawing::Path* path, const Drawing::RectF* rectangle)
{
    const SmartPtr<Drawing::Stroke>& stroke = graphicsState_->getStroke();
    const SmartPtr<Drawing::Brush>& fill = graphicsState_->getFill();
    const auto writeGeometry = [&]() {
        if (rectangle)
            writeRectangle(*rectangle);
        else
            writePath(path);
    };
    openBlock();
    // The bounds a gradient spreads over; a path's are only worked out for a gradient brush.
    const bool gradientFill = fill && isGradient(*fill);
    const Drawing::RectF box = rectangle ? *rectangle
        : (gradientFill || (stroke && isGradient(*stroke->getBrush())) ? path->getBoundingBox() : Drawing::RectF());
    if (gradientFill) {
        // The gradient's clip lives in a "q"/"Q" of its own, so the stroke after it is not clipped.
        emit("q\n");
        writeGeometry();
        fillGradient(fill, box);
        emit("Q\n");
        if (stroke) {
            writeStroke(stroke, &box);
            writeGeometry();
            emit("S\n");
        }
    } else {
        writeStyle(stroke, fill, &box);
        writeGeometry();
        writePaintOperator();
    }
    emit("Q\n");
    commitBlock();
}

void PDFPage::drawRectangle(float x, float y, float width, float height, float, float)
{
    if (!graphicsState_->hasStroke() && !graphicsState_->hasFill())
        return;
    const Drawing::RectF rectangle(x, y, width, height);
    drawShape(nullptr, &rectangle);
}

void PDFPage::drawPath(const SmartPtr<Drawing::Path>& path)
{
    if (!path || (!graphicsState_->hasStroke() && !graphicsState_->hasFill()))
        return;
    drawShape(path.get(), nullptr);
}

void PDFPage::drawEllipse(float centerX, float centerY, float radiusX, float radiusY)
{
    if (!graphicsState_->hasStroke() && !graphicsState_->hasFill())
        return;
    drawPath(Drawing::PathCommand::ellipse(centerX, centerY, radiusX, radiusY));
}

} // namespace Drawing::PDF
