#pragma once

#include <array>
#include <vector>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Brush.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/Matrix.h"

namespace Drawing {

// Where the gradient's geometry lives.
enum class GradientUnits : int {
    // 0..1 across the bounding box of the shape being filled.
    BoundingBox = 0,
    // The coordinates of the drawing calls.
    UserSpace = 1,
};

// What lies beyond the first and the last stop.
enum class GradientSpreadMethod : int {
    Pad = 0,
    Reflect = 1,
    Repeat = 2,
};

// A colour at a position along the gradient, 0 (start) to 1 (end), with an opacity of its own.
struct GradientStop {
    float position = 0.0f;
    SmartPtr<Color> color;
    float opacity = 1.0f;
};

// A brush whose colour varies between stops. Stops are kept in the order they are added, which
// readers take as ascending position. The four geometry numbers are those of the subclass.
class DRAWPDF_API GradientBrush : public Brush {
public:
    ~GradientBrush() override;

    void addStop(float position, SmartPtr<Color> color, float opacity = 1.0f);
    void clearStops();
    const std::vector<GradientStop>& getStops() const noexcept { return stops_; }

    GradientUnits getUnits() const noexcept { return units_; }
    void setUnits(GradientUnits units);
    GradientSpreadMethod getSpreadMethod() const noexcept { return spread_; }
    void setSpreadMethod(GradientSpreadMethod spread);
    // Transformation of the gradient's geometry; the identity by default.
    const Matrix& getMatrix() const noexcept { return matrix_; }
    void setMatrix(const Matrix& matrix);

    // Linear: x1, y1, x2, y2. Radial: centre x, centre y, radius, focal radius.
    const std::array<float, 4>& getGeometry() const noexcept { return geometry_; }

    // Identifies what the shading is made of: kind, geometry, units, spread, matrix and stops (colours
    // by value). Brushes equal in these share a key; fill mode and opacity are not part of it.
    const Core::String& getHashKey() const noexcept { return hashKey_; }

protected:
    GradientBrush(const std::array<float, 4>& geometry, GradientUnits units, GradientSpreadMethod spread);
    void setGeometry(const std::array<float, 4>& geometry);
    // Subclasses call it at the end of their constructor, once getBrushType answers.
    void updateHashKey();

private:
    std::array<float, 4> geometry_;
    GradientUnits units_;
    GradientSpreadMethod spread_;
    Matrix matrix_;
    std::vector<GradientStop> stops_;
    Core::String hashKey_;
};

// Colour varies along the line from the start to the end point.
class DRAWPDF_API LinearGradientBrush final : public GradientBrush {
public:
    LinearGradientBrush(float x1, float y1, float x2, float y2, GradientUnits units = GradientUnits::BoundingBox,
                        GradientSpreadMethod spread = GradientSpreadMethod::Pad);
    LinearGradientBrush(PointF start, PointF end, GradientUnits units = GradientUnits::BoundingBox,
                        GradientSpreadMethod spread = GradientSpreadMethod::Pad)
        : LinearGradientBrush(start.x, start.y, end.x, end.y, units, spread)
    {
    }
    ~LinearGradientBrush() override;

    BrushType getBrushType() const noexcept override { return BrushType::LinearGradient; }

    PointF getStartPoint() const noexcept { return {getGeometry()[0], getGeometry()[1]}; }
    PointF getEndPoint() const noexcept { return {getGeometry()[2], getGeometry()[3]}; }
    void setPoints(PointF start, PointF end) { setGeometry({start.x, start.y, end.x, end.y}); }
};

// Colour varies from the centre (position 0) out to the circle of the radius (position 1). In
// bounding-box units the radius is a fraction of the box's size. The focal radius (the radius of the
// circle the gradient starts from) is carried for hosts that set it; shadings start from the centre.
class DRAWPDF_API RadialGradientBrush final : public GradientBrush {
public:
    RadialGradientBrush(float centerX, float centerY, float radius, float focalRadius = 0.0f,
                        GradientUnits units = GradientUnits::BoundingBox,
                        GradientSpreadMethod spread = GradientSpreadMethod::Pad);
    ~RadialGradientBrush() override;

    BrushType getBrushType() const noexcept override { return BrushType::RadialGradient; }

    PointF getCenter() const noexcept { return {getGeometry()[0], getGeometry()[1]}; }
    float getRadius() const noexcept { return getGeometry()[2]; }
    float getFocalRadius() const noexcept { return getGeometry()[3]; }
    void setCircle(PointF center, float radius, float focalRadius = 0.0f)
    {
        setGeometry({center.x, center.y, radius, focalRadius});
    }
};

} // namespace Drawing
