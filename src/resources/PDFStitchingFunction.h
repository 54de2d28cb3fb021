#pragma once

#include "document/PDFObject.h"
#include "drawpdf/drawing/GradientBrush.h"

namespace Drawing::PDF {

// A stitching function (/FunctionType 3, ISO 32000-1, 7.10.4) that joins one PDFFunction per pair of
// neighbouring stops of a gradient, over the domain 0 (first stop) to 1 (last stop). The stops are
// those of the shading's own brush: sorted, with a colour each and spanning a range of positions.
class PDFStitchingFunction : public PDFObject {
public:
    PDFStitchingFunction(PDFTrailer* trailer, SmartPtr<Drawing::GradientBrush> brush);
    ~PDFStitchingFunction() override;

    // Writes the stop functions, each numbered and written in turn, then the stitching function.
    void write(SmartPtr<PDFStream> out) override;

private:
    SmartPtr<Drawing::GradientBrush> brush_;
};

} // namespace Drawing::PDF
