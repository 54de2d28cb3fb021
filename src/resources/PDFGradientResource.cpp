#include "resources/PDFGradientResource.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "document/PDFOutputIntent.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/ICCColor.h"
#include "platform/codec/IccProfile.h"
#include "resources/PDFICCColorProfileResource.h"
#include "resources/PDFStitchingFunction.h"

namespace Drawing::PDF {

namespace {

// Coordinates are written with three fractional digits: an axis or a radius below that is no shading.
constexpr float minimumExtent = 0.001f;
// Stops closer together than this (in page units along the shading) paint a step, not a blend.
constexpr float minimumSpan = 0.01f;
constexpr int keyDigits = 6;

Drawing::ColorSpaceType kindOf(const Drawing::Color& color)
{
    const SmartPtr<Drawing::ColorSpace> space = color.getColorSpace();
    return space ? space->getType() : Drawing::ColorSpaceType::None;
}

[[noreturn]] void refuseKind(Drawing::ColorSpaceType kind, int line)
{
    throwAtCodeLocation(Core::Exception(24008, Core::VariantArray{static_cast<std::int64_t>(kind)}), "PDFGradientResource", line);
}

[[noreturn]] void refuse(const char16_t* what, int line)
{
    throwAtCodeLocation(Core::InvalidArgumentException(what), "PDFGradientResource", line);
}

bool isFinite(const Drawing::Matrix& matrix) noexcept
{
    return std::all_of(matrix.getElements().begin(), matrix.getElements().end(), [](float v) { return std::isfinite(v); });
}

// A brush of the same kind, geometry, units, spread and matrix, without stops.
SmartPtr<Drawing::GradientBrush> makeLike(const Drawing::GradientBrush& brush, int unreachableLine)
{
    const std::array<float, 4>& g = brush.getGeometry();
    SmartPtr<Drawing::GradientBrush> copy;
    switch (brush.getBrushType()) {
    case Drawing::BrushType::LinearGradient:
        copy = makeSmart<Drawing::LinearGradientBrush>(g[0], g[1], g[2], g[3], brush.getUnits(), brush.getSpreadMethod());
        break;
    case Drawing::BrushType::RadialGradient:
        copy = makeSmart<Drawing::RadialGradientBrush>(g[0], g[1], g[2], g[3], brush.getUnits(), brush.getSpreadMethod());
        break;
    default:
        throwAtCodeLocation(Core::UnreacheableCodeException(u"a gradient brush of an unknown kind"), "PDFGradientResource",
                            unreachableLine);
    }
    copy->setMatrix(brush.getMatrix());
    copy->setFillMode(brush.getFillMode());
    copy->setOpacity(brush.getOpacity());
    return copy;
}

// Whether a stop colour can be written as its kind says: the kind's own class, finite components and,
// for ICC colours, the components of the first stop's profile.
void checkStopColor(const Drawing::Color& color, Drawing::ColorSpaceType kind, const Drawing::Color& first)
{
    switch (kind) {
    case Drawing::ColorSpaceType::RGB:
        if (!dynamic_cast<const Drawing::RGBColor*>(&color))
            refuseKind(kind, __LINE__);
        return;
    case Drawing::ColorSpaceType::Gray:
        if (!dynamic_cast<const Drawing::GrayScaleColor*>(&color))
            refuseKind(kind, __LINE__);
        return;
    case Drawing::ColorSpaceType::CMYK: {
        const auto* cmyk = dynamic_cast<const Drawing::CMYKColor*>(&color);
        if (!cmyk)
            refuseKind(kind, __LINE__);
        if (!(std::isfinite(cmyk->getC()) && std::isfinite(cmyk->getM()) && std::isfinite(cmyk->getY()) &&
              std::isfinite(cmyk->getK())))
            refuse(u"a gradient stop colour must have finite components", __LINE__);
        return;
    }
    case Drawing::ColorSpaceType::ICCBased: {
        const auto* icc = dynamic_cast<const Drawing::ICCColor*>(&color);
        const auto& profile = static_cast<const Drawing::ICCColor&>(first).getICCColorSpace();
        if (!icc || !icc->getICCColorSpace() || !profile)
            refuseKind(kind, __LINE__);
        // One shading has one colour space: every stop must be a colour of the first stop's profile.
        if (!(icc->getICCColorSpace()->getHashKey() == profile->getHashKey()) ||
            icc->getColorCount() != profile->getComponentCount())
            refuseKind(kind, __LINE__);
        for (const float component : icc->getColors()) {
            if (!std::isfinite(component))
                refuse(u"a gradient stop colour must have finite components", __LINE__);
        }
        return;
    }
    default:
        refuseKind(kind, __LINE__);
    }
}

// The host's stops as the shading paints them: stops without a colour left out, the others sorted by
// position (equal positions keep their order) and clamped to 0..1, all of one colour kind.
SmartPtr<Drawing::GradientBrush> prepareStops(const Drawing::GradientBrush& brush)
{
    std::vector<Drawing::GradientStop> stops;
    stops.reserve(brush.getStops().size());
    for (const Drawing::GradientStop& stop : brush.getStops()) {
        if (!std::isfinite(stop.position))
            refuse(u"a gradient stop position must be finite", __LINE__);
        if (stop.color)
            stops.push_back({std::clamp(stop.position, 0.0f, 1.0f), stop.color, stop.opacity});
    }
    if (stops.size() < 2)
        throwAtCodeLocation(Core::Exception(24007), "PDFGradientResource", __LINE__);
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Drawing::GradientStop& a, const Drawing::GradientStop& b) { return a.position < b.position; });
    const Drawing::Color& first = *stops.front().color;
    const Drawing::ColorSpaceType kind = kindOf(first);
    for (const Drawing::GradientStop& stop : stops) {
        const Drawing::ColorSpaceType stopKind = kindOf(*stop.color);
        if (stopKind != kind)
            refuseKind(stopKind, __LINE__);
        checkStopColor(*stop.color, kind, first);
    }
    SmartPtr<Drawing::GradientBrush> prepared = makeLike(brush, __LINE__);
    for (const Drawing::GradientStop& stop : stops)
        prepared->addStop(stop.position, stop.color, stop.opacity);
    return prepared;
}

// Stops that sit (nearly) at one position paint a step there: the first colour before, the last after.
// Two stops on each side give the shading a range to span; the pair at the step becomes the bound of
// the stitching function. Radial positions stay at 0 or above: they are radii.
void replaceByStep(Drawing::GradientBrush& brush, bool radial)
{
    const std::vector<Drawing::GradientStop> stops = brush.getStops();
    const float at = stops.front().position;
    brush.clearStops();
    brush.addStop(radial ? 0.0f : at - 1.0f, stops.front().color, stops.front().opacity);
    brush.addStop(at, stops.front().color, stops.front().opacity);
    brush.addStop(at, stops.back().color, stops.back().opacity);
    brush.addStop(at + 1.0f, stops.back().color, stops.back().opacity);
}

float positionSpan(const Drawing::GradientBrush& brush)
{
    return brush.getStops().back().position - brush.getStops().front().position;
}

} // namespace

PDFGradientResource::PDFGradientResource(PDFTrailer* trailer, const SmartPtr<Drawing::GradientBrush>& brush,
                                         const Drawing::RectF& bounds)
    : PDFResource(trailer), bounds_(bounds), key_(brush->getHashKey())
{
    if (!(std::isfinite(bounds.x) && std::isfinite(bounds.y) && std::isfinite(bounds.width) && std::isfinite(bounds.height)))
        refuse(u"a gradient's box must be finite", __LINE__);
    for (const float value : brush->getGeometry()) {
        if (!std::isfinite(value))
            refuse(u"a gradient's geometry must be finite", __LINE__);
    }
    if (!isFinite(brush->getMatrix()))
        refuse(u"a gradient's matrix must be finite", __LINE__);

    brush_ = prepareStops(*brush);
    if (trailer->isPDFA())
        brush_ = convertForPDFA(*trailer, brush_);
    if (trailer->isPDFX())
        brush_ = convertForPDFX(brush_);
    if (brush_->getBrushType() == Drawing::BrushType::LinearGradient)
        setUpLinear();
    else
        setUpRadial();
    checkFinite();
    // A shape without area (an empty path among them) has nothing to fill, and a clip without a path
    // would leave the shading unclipped in some readers.
    if (bounds_.width == 0.0f || bounds_.height == 0.0f)
        extent_ = false;
    // A shading with nothing to paint is never registered, so it takes no number (PDF/A wants an object
    // for every number).
    if (extent_) {
        registerICCProfile();
        takeObjectNumber();
    }
}

PDFGradientResource::~PDFGradientResource() = default;

Core::String PDFGradientResource::makeKey(const Core::String& brushKey, const Drawing::RectF& bounds)
{
    const Drawing::RectF none;
    if (bounds.x == none.x && bounds.y == none.y && bounds.width == none.width && bounds.height == none.height)
        return brushKey;
    Core::String key = brushKey;
    key.append(formatPattern("|box {0} {1} {2} {3}", Core::Format::Real{bounds.x, keyDigits},
                             Core::Format::Real{bounds.y, keyDigits}, Core::Format::Real{bounds.width, keyDigits},
                             Core::Format::Real{bounds.height, keyDigits}));
    return key;
}

SmartPtr<Drawing::GradientBrush> PDFGradientResource::convertForPDFA(const PDFTrailer& document,
                                                                     const SmartPtr<Drawing::GradientBrush>& brush)
{
    const Drawing::ColorSpaceType kind = kindOf(*brush->getStops().front().color);
    if (kind == Drawing::ColorSpaceType::ICCBased) {
        const auto& profile = *static_cast<const Drawing::ICCColor&>(*brush->getStops().front().color).getICCColorSpace();
        if (const SmartPtr<Drawing::ICCColorSpace> target = PDFOutputIntent::conversionTarget(document, profile)) {
            SmartPtr<Drawing::GradientBrush> converted = makeLike(*brush, __LINE__);
            const auto byte = [](float unit) { return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f)); };
            for (const Drawing::GradientStop& stop : brush->getStops()) {
                const auto& icc = static_cast<const Drawing::ICCColor&>(*stop.color);
                const std::vector<float> rgb = Drawing::Codec::IccProfile::convertColor(profile, *target, icc.getColors());
                converted->addStop(stop.position, makeSmart<Drawing::RGBColor>(byte(rgb[0]), byte(rgb[1]), byte(rgb[2])),
                                   stop.opacity);
            }
            PDFOutputIntent::warnConverted(document, profile);
            return converted;
        }
    }
    switch (kind) {
    case Drawing::ColorSpaceType::RGB:
    case Drawing::ColorSpaceType::Gray:
    case Drawing::ColorSpaceType::ICCBased:
        // Device-independent, or device gray under the file's output intent: PDF/A-1 takes them as they are.
        return brush;
    case Drawing::ColorSpaceType::CMYK:
        break;
    default:
        throwAtCodeLocation(Core::UnreacheableCodeException(u"a gradient colour PDF/A cannot hold"), "PDFGradientResource", 308);
    }
    SmartPtr<Drawing::GradientBrush> converted = makeLike(*brush, 290);
    const auto byte = [](double unit) { return static_cast<std::uint8_t>(std::clamp(unit, 0.0, 1.0) * 255.0); };
    for (const Drawing::GradientStop& stop : brush->getStops()) {
        const auto& cmyk = static_cast<const Drawing::CMYKColor&>(*stop.color);
        const Drawing::RGBComponents rgb =
            Drawing::Color::CMYKtoRGB(byte(cmyk.getC()), byte(cmyk.getM()), byte(cmyk.getY()), byte(cmyk.getK()));
        converted->addStop(stop.position, makeSmart<Drawing::RGBColor>(rgb.r, rgb.g, rgb.b), stop.opacity);
    }
    return converted;
}

SmartPtr<Drawing::GradientBrush> PDFGradientResource::convertForPDFX(const SmartPtr<Drawing::GradientBrush>& brush)
{
    const Drawing::ColorSpaceType kind = kindOf(*brush->getStops().front().color);
    switch (kind) {
    case Drawing::ColorSpaceType::CMYK:
    case Drawing::ColorSpaceType::Gray:
        // PDF/X-1a allows DeviceCMYK and DeviceGray.
        return brush;
    case Drawing::ColorSpaceType::RGB:
        break;
    case Drawing::ColorSpaceType::ICCBased:
        return convertICCForPDFX(*brush);
    default:
        throwAtCodeLocation(Core::UnreacheableCodeException(u"a gradient colour PDF/X cannot hold"), "PDFGradientResource", 356);
    }
    SmartPtr<Drawing::GradientBrush> converted = makeLike(*brush, 339);
    for (const Drawing::GradientStop& stop : brush->getStops()) {
        const auto& rgb = static_cast<const Drawing::RGBColor&>(*stop.color);
        converted->addStop(stop.position, makeSmart<Drawing::CMYKColor>(Drawing::Color::RGBtoCMYK(rgb.getR(), rgb.getG(), rgb.getB())),
                           stop.opacity);
    }
    return converted;
}

SmartPtr<Drawing::GradientBrush> PDFGradientResource::convertICCForPDFX(const Drawing::GradientBrush& brush)
{
    // The stops become what solid colours of their profile become: CMYK, or gray levels for a gray
    // profile when no stop carries a CMYK substitute (one shading has one colour space).
    std::vector<Drawing::CMYKComponents> cmyk(brush.getStops().size());
    bool allGray = true;
    for (std::size_t i = 0; i < cmyk.size(); ++i) {
        const auto& icc = static_cast<const Drawing::ICCColor&>(*brush.getStops()[i].color);
        if (PDFICCColorProfileResource::substituteCMYK(icc, cmyk[i], "PDFGradientResource", __LINE__))
            allGray = false;
        else
            cmyk[i] = {0.0, 0.0, 0.0, 1.0 - std::clamp(static_cast<double>(icc.getColor(0)), 0.0, 1.0)};
    }
    SmartPtr<Drawing::GradientBrush> converted = makeLike(brush, __LINE__);
    for (std::size_t i = 0; i < cmyk.size(); ++i) {
        const Drawing::GradientStop& stop = brush.getStops()[i];
        if (allGray)
            converted->addStop(stop.position, Drawing::Color::fromGray(static_cast<std::uint8_t>(std::lround((1.0 - cmyk[i].k) * 255.0))),
                               stop.opacity);
        else
            converted->addStop(stop.position, makeSmart<Drawing::CMYKColor>(cmyk[i]), stop.opacity);
    }
    return converted;
}

void PDFGradientResource::registerICCProfile()
{
    const Drawing::Color& first = *brush_->getStops().front().color;
    if (kindOf(first) != Drawing::ColorSpaceType::ICCBased)
        return;
    // The shading names the profile by object number, so it is registered now, while a bad profile can
    // still be refused: the file tail only looks it up.
    PDFTrailer& registry = *trailer();
    const SmartPtr<Drawing::ICCColorSpace>& space = static_cast<const Drawing::ICCColor&>(first).getICCColorSpace();
    if (registry.hasICCProfile(space->getHashKey()))
        return;
    Drawing::Codec::IccProfile::validate(*space);
    registry.addICCProfile(makeSmart<PDFICCColorProfileResource>(&registry, space));
}

void PDFGradientResource::setUpLinear()
{
    const float x = bounds_.x, y = bounds_.y, w = bounds_.width, h = bounds_.height;
    const std::array<float, 4>& g = brush_->getGeometry();
    Drawing::PointF start(g[0], g[1]);
    Drawing::PointF end(g[2], g[3]);
    if (brush_->getUnits() == Drawing::GradientUnits::BoundingBox) {
        // Lines of equal colour stand at right angles to the axis in the box's own units, so in page
        // units they run along (-w dv, h du). The page axis is drawn at right angles to those lines,
        // along (h du, w dv), up to the line through the mapped end point; no extra matrix is needed,
        // whose scale factors would lose their digits in the file.
        const double du = static_cast<double>(g[2]) - g[0], dv = static_cast<double>(g[3]) - g[1];
        const double nx = h * du, ny = w * dv;
        const double norm = nx * nx + ny * ny;
        const double reach = norm > 0.0 ? static_cast<double>(w) * h * (du * du + dv * dv) / norm : 0.0;
        start = {x + w * g[0], y + h * g[1]};
        end = {static_cast<float>(start.x + reach * nx), static_cast<float>(start.y + reach * ny)};
    }
    const float dx = end.x - start.x, dy = end.y - start.y;
    const float length = std::hypot(dx, dy);
    // The brush matrix acts on the gradient as laid out over the box.
    matrix_ = brush_->getMatrix();
    extent_ = length >= minimumExtent && matrix_.getDeterminant() != 0.0f;
    if (!extent_) {
        coords_ = {start.x, start.y, end.x, end.y};
        return;
    }
    if (positionSpan(*brush_) * length < minimumSpan)
        replaceByStep(*brush_, false);
    // The shading's ends move onto the first and the last stop; "/Extend" paints their colours beyond.
    const float p0 = brush_->getStops().front().position;
    const float pn = brush_->getStops().back().position;
    coords_ = {start.x + dx * p0, start.y + dy * p0, start.x + dx * pn, start.y + dy * pn};
}

void PDFGradientResource::setUpRadial()
{
    const float x = bounds_.x, y = bounds_.y, w = bounds_.width, h = bounds_.height;
    const std::array<float, 4>& g = brush_->getGeometry();
    float cx = g[0], cy = g[1], rx = std::fabs(g[2]), ry = rx;
    if (brush_->getUnits() == Drawing::GradientUnits::BoundingBox) {
        cx = w * g[0] + x;
        cy = h * g[1] + y;
        rx = std::fabs(w * g[2] * 0.5f);
        ry = std::fabs(h * g[2] * 0.5f);
    }
    // A circle of radius rx, stretched to the ellipse about the centre, then the brush matrix.
    if (ry != rx && rx != 0.0f) {
        matrix_.translate(cx, cy);
        matrix_.scale(1.0f, ry / rx);
        matrix_.translate(-cx, -cy);
    }
    matrix_.multiply(brush_->getMatrix(), Drawing::Matrix::MatrixOrder::Append);
    extent_ = rx >= minimumExtent && ry >= minimumExtent && matrix_.getDeterminant() != 0.0f;
    if (!extent_) {
        matrix_.reset();
        coords_ = {cx, cy, 0.0f, 0.0f};
        return;
    }
    if (positionSpan(*brush_) * rx < minimumSpan)
        replaceByStep(*brush_, true);
    coords_ = {cx, cy, brush_->getStops().front().position * rx, brush_->getStops().back().position * rx};
}

void PDFGradientResource::checkFinite() const
{
    // Huge boxes or matrices can overflow; the file tail must not be the first to notice.
    const bool finite = std::all_of(coords_.begin(), coords_.end(), [](float v) { return std::isfinite(v); });
    if (!finite || !isFinite(matrix_))
        refuse(u"a gradient's geometry overflows", __LINE__);
}

void PDFGradientResource::writeColorSpace(PDFStream& out) const
{
    const Drawing::Color& first = *brush_->getStops().front().color;
    switch (kindOf(first)) {
    case Drawing::ColorSpaceType::CMYK:
        out.write(std::string_view("/ColorSpace /DeviceCMYK\n"));
        return;
    case Drawing::ColorSpaceType::RGB:
        out.write(std::string_view("/ColorSpace /DeviceRGB\n"));
        return;
    case Drawing::ColorSpaceType::Gray:
        out.write(std::string_view("/ColorSpace /DeviceGray\n"));
        return;
    case Drawing::ColorSpaceType::ICCBased: {
        const auto& icc = static_cast<const Drawing::ICCColor&>(first);
        out.writeFormatted("/ColorSpace {0} 0 R\n", trailer()->getICCProfileObjectNumber(icc.getICCColorSpace()->getHashKey()));
        return;
    }
    default:
        // The constructor refused every other kind.
        throwAtCodeLocation(Core::UnreacheableCodeException(u"a gradient colour of an unknown kind"), "PDFGradientResource", __LINE__);
    }
}

void PDFGradientResource::writeAxialShading(PDFStream& out, int function)
{
    writeObjectHeader(out);
    beginDictionary(out);
    out.write(std::string_view("/ShadingType 2\n"));
    writeColorSpace(out);
    out.writeFormatted("/Coords [{0} {1} {2} {3}]\n", coords_[0], coords_[1], coords_[2], coords_[3]);
    out.writeFormatted("/Function {0} 0 R\n", function);
    out.write(std::string_view("/Extend [true true]\n"));
    endDictionary(out);
    writeObjectFooter(out);
}

void PDFGradientResource::writeRadialShading(PDFStream& out, int function)
{
    writeObjectHeader(out);
    beginDictionary(out);
    out.write(std::string_view("/ShadingType 3\r"));
    writeColorSpace(out);
    out.writeFormatted("/Coords [{0} {1} {2} {3} {4} {5}]\r", coords_[0], coords_[1], coords_[2], coords_[0], coords_[1],
                       coords_[3]);
    out.writeFormatted("/Function {0} 0 R\r", function);
    out.write(std::string_view("/Extend [true true]\r"));
    endDictionary(out);
    writeObjectFooter(out);
}

void PDFGradientResource::write(SmartPtr<PDFStream> out)
{
    // The function is numbered now, while the shading is written: the file holds the shading, the stop
    // functions and then the stitching function, whose number is the lowest of them.
    const SmartPtr<PDFStitchingFunction> function = makeSmart<PDFStitchingFunction>(trailer(), brush_);
    if (brush_->getBrushType() == Drawing::BrushType::LinearGradient)
        writeAxialShading(*out, function->getObjectNumber());
    else
        writeRadialShading(*out, function->getObjectNumber());
    function->write(out);
}

} // namespace Drawing::PDF
