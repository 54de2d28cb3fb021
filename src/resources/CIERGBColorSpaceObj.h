#pragma once

#include "document/PDFObject.h"
#include "drawpdf/drawing/CIERGBColorSpace.h"

namespace Drawing::PDF {

// A calibrated RGB colour space (ISO 32000-1, 8.6.5.3): "[ /CalRGB << ... >> ]" with the white and
// black points, the gammas and the matrix of the host's space. Only images make them, one per image.
class CIERGBColorSpaceObj : public PDFObject {
public:
    CIERGBColorSpaceObj(PDFTrailer* trailer, SmartPtr<Drawing::CIERGBColorSpace> colorSpace);
    ~CIERGBColorSpaceObj() override;

    void write(SmartPtr<PDFStream> out) override;

private:
    SmartPtr<Drawing::CIERGBColorSpace> colorSpace_;
};

} // namespace Drawing::PDF
