#include "drawpdf/drawing/Path.h"

#include <algorithm>
#include <cmath>

#include "drawpdf/core/Exception.h"

namespace Drawing {

namespace {

// Grows a box point by point; starts empty.
class Bounds {
public:
    void add(float x, float y) noexcept
    {
        if (empty_) {
            minX_ = maxX_ = x;
            minY_ = maxY_ = y;
            empty_ = false;
            return;
        }
        minX_ = std::min(minX_, x);
        maxX_ = std::max(maxX_, x);
        minY_ = std::min(minY_, y);
        maxY_ = std::max(maxY_, y);
    }
    RectF rect() const noexcept { return empty_ ? RectF() : RectF(minX_, minY_, maxX_ - minX_, maxY_ - minY_); }

private:
    bool empty_ = true;
    float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

double cubicAt(double p0, double p1, double p2, double p3, double t) noexcept
{
    const double u = 1.0 - t;
    return u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3;
}

// The parameters in (0, 1) where one coordinate of a cubic curve turns; at most two.
int turningPoints(double p0, double p1, double p2, double p3, double (&roots)[2]) noexcept
{
    // The derivative over 3 is a t^2 + b t + c with these coefficients.
    const double d0 = p1 - p0, d1 = p2 - p1, d2 = p3 - p2;
    const double a = d0 - 2.0 * d1 + d2;
    const double b = 2.0 * (d1 - d0);
    const double c = d0;
    int count = 0;
    auto keep = [&](double t) {
        if (t > 0.0 && t < 1.0)
            roots[count++] = t;
    };
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12)
            keep(-c / b);
        return count;
    }
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0)
        return count;
    const double root = std::sqrt(discriminant);
    keep((-b + root) / (2.0 * a));
    keep((-b - root) / (2.0 * a));
    return count;
}

void addCurve(Bounds& bounds, PointF start, const PathCommand& curve) noexcept
{
    bounds.add(curve.x, curve.y);
    const double xs[4] = {start.x, curve.control1X, curve.control2X, curve.x};
    const double ys[4] = {start.y, curve.control1Y, curve.control2Y, curve.y};
    double roots[2];
    for (int i = 0, n = turningPoints(xs[0], xs[1], xs[2], xs[3], roots); i < n; ++i)
        bounds.add(static_cast<float>(cubicAt(xs[0], xs[1], xs[2], xs[3], roots[i])),
                   static_cast<float>(cubicAt(ys[0], ys[1], ys[2], ys[3], roots[i])));
    for (int i = 0, n = turningPoints(ys[0], ys[1], ys[2], ys[3], roots); i < n; ++i)
        bounds.add(static_cast<float>(cubicAt(xs[0], xs[1], xs[2], xs[3], roots[i])),
                   static_cast<float>(cubicAt(ys[0], ys[1], ys[2], ys[3], roots[i])));
}

// Control-point distance that makes a cubic curve follow a quarter circle closely (error below 0.03%).
constexpr float kappa = 0.5522847498f;

} // namespace

Path::~Path() = default;

const PathCommand& Path::getCommandAt(std::size_t index) const
{
    if (index >= commands_.size())
        throwAtCodeLocation(Core::InvalidArgumentException(u"path command index out of range"), "Path", __LINE__);
    return commands_[index];
}

SmartPtr<Path> Path::clone() const
{
    return makeSmart<Path>(commands_);
}

void Path::transform(const Matrix& matrix) noexcept
{
    for (PathCommand& command : commands_) {
        switch (command.type) {
        case PathCommandType::BezierTo: {
            const PointF c1 = matrix.transformPoint({command.control1X, command.control1Y});
            const PointF c2 = matrix.transformPoint({command.control2X, command.control2Y});
            command.control1X = c1.x;
            command.control1Y = c1.y;
            command.control2X = c2.x;
            command.control2Y = c2.y;
            [[fallthrough]];
        }
        case PathCommandType::MoveTo:
        case PathCommandType::LineTo: {
            const PointF end = matrix.transformPoint({command.x, command.y});
            command.x = end.x;
            command.y = end.y;
            break;
        }
        default:
            // Close has no point; unknown kinds are left for the reader to refuse.
            break;
        }
    }
}

RectF Path::getBoundingBox() const noexcept
{
    Bounds bounds;
    PointF current;
    PointF subpathStart;
    bool hasCurrent = false;
    for (const PathCommand& command : commands_) {
        switch (command.type) {
        case PathCommandType::MoveTo:
            bounds.add(command.x, command.y);
            current = subpathStart = {command.x, command.y};
            hasCurrent = true;
            break;
        case PathCommandType::LineTo:
            bounds.add(command.x, command.y);
            current = {command.x, command.y};
            hasCurrent = true;
            break;
        case PathCommandType::BezierTo:
            // A curve without a current point starts nowhere; bound it from its first control point.
            addCurve(bounds, hasCurrent ? current : PointF(command.control1X, command.control1Y), command);
            current = {command.x, command.y};
            hasCurrent = true;
            break;
        case PathCommandType::Close:
            current = subpathStart;
            break;
        default:
            break;
        }
    }
    return bounds.rect();
}

void Path::addRectangle(float x, float y, float width, float height, float radiusX, float radiusY)
{
    if (!(radiusX > 0.0f) || !(radiusY > 0.0f)) {
        commands_.reserve(commands_.size() + 5);
        moveTo(x, y);
        lineTo(x + width, y);
        lineTo(x + width, y + height);
        lineTo(x, y + height);
        close();
        return;
    }
    // Signed radii keep the corners inside a rectangle given with a negative width or height.
    const float rx = std::copysign(std::min(radiusX, std::abs(width) * 0.5f), width);
    const float ry = std::copysign(std::min(radiusY, std::abs(height) * 0.5f), height);
    const float kx = rx * kappa, ky = ry * kappa;
    const float right = x + width, bottom = y + height;
    commands_.reserve(commands_.size() + 10);
    moveTo(x + rx, y);
    lineTo(right - rx, y);
    bezierTo(right - rx + kx, y, right, y + ry - ky, right, y + ry);
    lineTo(right, bottom - ry);
    bezierTo(right, bottom - ry + ky, right - rx + kx, bottom, right - rx, bottom);
    lineTo(x + rx, bottom);
    bezierTo(x + rx - kx, bottom, x, bottom - ry + ky, x, bottom - ry);
    lineTo(x, y + ry);
    bezierTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
    close();
}

void Path::addEllipse(float centerX, float centerY, float radiusX, float radiusY)
{
    const float kx = radiusX * kappa, ky = radiusY * kappa;
    const float left = centerX - radiusX, right = centerX + radiusX;
    const float top = centerY - radiusY, bottom = centerY + radiusY;
    commands_.reserve(commands_.size() + 6);
    moveTo(right, centerY);
    bezierTo(right, centerY + ky, centerX + kx, bottom, centerX, bottom);
    bezierTo(centerX - kx, bottom, left, centerY + ky, left, centerY);
    bezierTo(left, centerY - ky, centerX - kx, top, centerX, top);
    bezierTo(centerX + kx, top, right, centerY - ky, right, centerY);
    close();
}

} // namespace Drawing
