#pragma once

#include "document/PDFObject.h"
#include "drawpdf/drawing/Color.h"

namespace Drawing::PDF {

// An exponential interpolation function of exponent 1 (/FunctionType 2, ISO 32000-1, 7.10.3) from one
// gradient stop's colour to the next one's. Both colours are of one kind: RGB, CMYK, gray or ICC-based.
class PDFFunction : public PDFObject {
public:
    PDFFunction(PDFTrailer* trailer, SmartPtr<Drawing::Color> color0, SmartPtr<Drawing::Color> color1);
    ~PDFFunction() override;

    void write(SmartPtr<PDFStream> out) override;

private:
    SmartPtr<Drawing::Color> color0_;
    SmartPtr<Drawing::Color> color1_;
};

} // namespace Drawing::PDF
