#pragma once

#include <array>

#include "document/PDFResource.h"
#include "drawpdf/drawing/Matrix.h"

namespace Drawing::PDF {

// A shading pattern (ISO 32000-1, 8.7.3.3): a gradient's shading as a colour, for what "sh" cannot
// paint because it has no path to clip to: text and strokes. One per shading and transformation in
// effect, since the pattern matrix maps the shading into the content stream's default space.
class PDFShadingPatternResource : public PDFResource {
public:
    // The shading is a registered gradient with an object number; the matrix takes its space to the
    // default space of the content that paints with the pattern.
    PDFShadingPatternResource(PDFTrailer* trailer, const Core::String& shadingKey, int shadingObject,
                              const Drawing::Matrix& matrix);
    ~PDFShadingPatternResource() override;

    // The numbers are separated, so that no two matrices run together into one key.
    static Core::String makeKey(const Core::String& shadingKey, const Drawing::Matrix& matrix);

    Core::String getKey() const override { return key_; }

    void write(SmartPtr<PDFStream> out) override;

private:
    Core::String key_;
    int shadingObject_;
    std::array<float, 6> matrix_;
};

} // namespace Drawing::PDF
