#pragma once

#include <cstdint>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/SmartPtr.h"

namespace Drawing {

class Path;

// The kinds of path records. Rectangles and ellipses are built from these, so a path reader handles
// four kinds only; a record of any other value is a host error the reader reports.
enum class PathCommandType : std::uint32_t {
    MoveTo = 2,
    Close = 3,
    LineTo = 4,
    BezierTo = 5,
};

// One record of a path: a kind and six floats. Move and line use (x, y); a cubic Bézier curve stores
// its end point first, then the first and the second control point. Close uses none.
struct DRAWPDF_API PathCommand {
    PathCommandType type = PathCommandType::MoveTo;
    float x = 0.0f;
    float y = 0.0f;
    float control1X = 0.0f;
    float control1Y = 0.0f;
    float control2X = 0.0f;
    float control2Y = 0.0f;

    static constexpr PathCommand moveTo(float x, float y) noexcept { return {PathCommandType::MoveTo, x, y}; }
    static constexpr PathCommand lineTo(float x, float y) noexcept { return {PathCommandType::LineTo, x, y}; }
    // Arguments in drawing order: both control points, then the end point.
    static constexpr PathCommand bezierTo(float control1X, float control1Y, float control2X, float control2Y, float x,
                                          float y) noexcept
    {
        return {PathCommandType::BezierTo, x, y, control1X, control1Y, control2X, control2Y};
    }
    static constexpr PathCommand close() noexcept { return {PathCommandType::Close}; }

    // A new path holding the rectangle (x, y, width, height). With both corner radii above 0 the corners
    // are quarter ellipses of those radii (each capped at half the side it lies on); otherwise they are
    // square. The outline runs clockwise in the y-down host space and is closed.
    static SmartPtr<Path> rectangle(float x, float y, float width, float height, float radiusX = 0.0f,
                                    float radiusY = 0.0f);
    // A new path holding the ellipse with the given centre and radii, as four cubic curves, closed.
    static SmartPtr<Path> ellipse(float centerX, float centerY, float radiusX, float radiusY);

    friend constexpr bool operator==(const PathCommand&, const PathCommand&) noexcept = default;
};

} // namespace Drawing
