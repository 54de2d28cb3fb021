#pragma once

#include <array>

#include "document/PDFResource.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/GradientBrush.h"
#include "drawpdf/drawing/Matrix.h"

namespace Drawing::PDF {

// The shading that paints a linear (axial, /ShadingType 2) or radial (/ShadingType 3) gradient brush
// over the bounding box of a filled shape (ISO 32000-1, 8.7.4.5.3 and 8.7.4.5.4). The page clips to
// the shape, sets getMatrix with "cm" and paints the shading with "sh".
//
// Everything that can be wrong with a brush is found by the constructor, so the shading cannot fail
// when the file tail writes it: the constructor sorts the stops, converts their colours for PDF/A and
// PDF/X, registers the ICC profile they use, maps the geometry into page units and moves the ends of
// the shading onto the first and the last stop.
class PDFGradientResource : public PDFResource {
public:
    // Throws Core::Exception 24007 for fewer than two stops with a colour, 24008 for a colour kind that
    // gradients cannot use or stops of mixed kinds, Core::UnreacheableCodeException for a kind the
    // document's standard refuses, and Core::InvalidArgumentException for non-finite numbers.
    PDFGradientResource(PDFTrailer* trailer, const SmartPtr<Drawing::GradientBrush>& brush, const Drawing::RectF& bounds);
    ~PDFGradientResource() override;

    // The registry key of a brush over a box: the brush key alone for the default rectangle, else the
    // brush key and the box's four numbers, separated so that no two boxes share a key.
    static Core::String makeKey(const Core::String& brushKey, const Drawing::RectF& bounds);
    Core::String getKey() const override { return makeKey(key_, bounds_); }

    // What the page sets with "cm" before "sh".
    const Drawing::Matrix& getMatrix() const noexcept { return matrix_; }
    // Axial: x1, y1, x2, y2; radial: the centre, r0 and r1.
    const std::array<float, 4>& getCoords() const noexcept { return coords_; }
    // False when there is nothing to paint: an axis or a radius shorter than the file's precision. Such
    // a shading takes no object number and must not be registered.
    bool hasExtent() const noexcept { return extent_; }
    // The brush the shading is written from: stops sorted, converted and with a colour each.
    const SmartPtr<Drawing::GradientBrush>& getBrush() const noexcept { return brush_; }

    void write(SmartPtr<PDFStream> out) override;

    static SmartPtr<Drawing::GradientBrush> convertForPDFA(const PDFTrailer& document,
                                                           const SmartPtr<Drawing::GradientBrush>& brush);
    static SmartPtr<Drawing::GradientBrush> convertForPDFX(const SmartPtr<Drawing::GradientBrush>& brush);
    static SmartPtr<Drawing::GradientBrush> convertICCForPDFX(const Drawing::GradientBrush& brush);

private:
    void registerICCProfile();
    void setUpLinear();
    void setUpRadial();
    void checkFinite() const;
    void writeColorSpace(PDFStream& out) const;
    void writeAxialShading(PDFStream& out, int function);
    void writeRadialShading(PDFStream& out, int function);

    SmartPtr<Drawing::GradientBrush> brush_;
    Drawing::RectF bounds_;
    Drawing::Matrix matrix_;
    Core::String key_;
    std::array<float, 4> coords_{};
    bool extent_ = false;
};

} // namespace Drawing::PDF
