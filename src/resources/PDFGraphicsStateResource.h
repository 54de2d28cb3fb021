#pragma once

#include "document/PDFResource.h"

namespace Drawing::PDF {

// A graphics-state dictionary that sets only the constant alpha of fills (/ca) and strokes (/CA).
class PDFGraphicsStateResource : public PDFResource {
public:
    PDFGraphicsStateResource(PDFTrailer* trailer, float fillAlpha, float strokeAlpha);

    // The registry key of a pair of opacities, stroke first. The two numbers are separated and carry
    // more digits than the file does, so different pairs never share a key.
    static Core::String makeKey(float strokeAlpha, float fillAlpha);
    Core::String getKey() const override { return makeKey(strokeAlpha_, fillAlpha_); }
    void write(SmartPtr<PDFStream> out) override;

private:
    float fillAlpha_;
    float strokeAlpha_;
};

} // namespace Drawing::PDF
