#include "drawpdf/drawing/GradientBrush.h"

#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/SpotColor.h"
#include "platform/drawing/KeyText.h"

namespace Drawing {

namespace {

// A colour by value: kind, components, and what identifies its space where the kind alone does not.
void appendColor(KeyText& key, const Color* color)
{
    if (!color) {
        key.append('-');
        return;
    }
    const SmartPtr<ColorSpace> space = color->getColorSpace();
    key.number(space ? static_cast<int>(space->getType()) : 0);
    for (int i = 0, n = color->getComponentCount(); i < n; ++i)
        key.append(',').number(color->getComponent(i));
    if (auto* icc = dynamic_cast<const ICCColor*>(color)) {
        if (icc->getICCColorSpace())
            key.append('@').raw(icc->getICCColorSpace()->getHashKey());
    } else if (auto* spot = dynamic_cast<const SpotColor*>(color)) {
        if (spot->getSeparation())
            key.append('@').text(spot->getHashKey());
    } else if (auto* rgb = dynamic_cast<const RGBColor*>(color); rgb && rgb->getCalibration()) {
        const CIERGBColorSpace& calibration = *rgb->getCalibration();
        key.append("@cal");
        for (float value : calibration.getWhitePoint())
            key.append(',').number(value);
        for (float value : calibration.getBlackPoint())
            key.append(',').number(value);
        for (float value : calibration.getGamma())
            key.append(',').number(value);
        for (float value : calibration.getMatrix())
            key.append(',').number(value);
    }
}

void appendStop(KeyText& key, const GradientStop& stop)
{
    key.append('|').number(stop.position).append(',').number(stop.opacity).append(',');
    appendColor(key, stop.color.get());
}

} // namespace

GradientBrush::GradientBrush(const std::array<float, 4>& geometry, GradientUnits units, GradientSpreadMethod spread)
    : geometry_(geometry), units_(units), spread_(spread)
{
}

GradientBrush::~GradientBrush() = default;

void GradientBrush::addStop(float position, SmartPtr<Color> color, float opacity)
{
    stops_.push_back({position, std::move(color), opacity});
    // The stops end the key, so a new one is appended rather than the key rebuilt over all of them.
    KeyText stop;
    appendStop(stop, stops_.back());
    hashKey_.append(stop.take());
}

void GradientBrush::clearStops()
{
    stops_.clear();
    updateHashKey();
}

void GradientBrush::setUnits(GradientUnits units)
{
    units_ = units;
    updateHashKey();
}

void GradientBrush::setSpreadMethod(GradientSpreadMethod spread)
{
    spread_ = spread;
    updateHashKey();
}

void GradientBrush::setMatrix(const Matrix& matrix)
{
    matrix_ = matrix;
    updateHashKey();
}

void GradientBrush::setGeometry(const std::array<float, 4>& geometry)
{
    geometry_ = geometry;
    updateHashKey();
}

void GradientBrush::updateHashKey()
{
    KeyText key;
    key.append("Gradient|").number(static_cast<int>(getBrushType())).append('|');
    key.number(static_cast<int>(units_)).append('|').number(static_cast<int>(spread_)).append('|');
    for (float value : geometry_)
        key.number(value).append(',');
    key.append("|m");
    for (float value : matrix_.getElements())
        key.append(',').number(value);
    for (const GradientStop& stop : stops_)
        appendStop(key, stop);
    hashKey_ = key.take();
}

LinearGradientBrush::LinearGradientBrush(float x1, float y1, float x2, float y2, GradientUnits units,
                                         GradientSpreadMethod spread)
    : GradientBrush({x1, y1, x2, y2}, units, spread)
{
    updateHashKey();
}

LinearGradientBrush::~LinearGradientBrush() = default;

RadialGradientBrush::RadialGradientBrush(float centerX, float centerY, float radius, float focalRadius,
                                         GradientUnits units, GradientSpreadMethod spread)
    : GradientBrush({centerX, centerY, radius, focalRadius}, units, spread)
{
    updateHashKey();
}

RadialGradientBrush::~RadialGradientBrush() = default;

} // namespace Drawing
