#include "resources/CIERGBColorSpaceObj.h"

#include "document/PDFStream.h"

namespace Drawing::PDF {

CIERGBColorSpaceObj::CIERGBColorSpaceObj(PDFTrailer* trailer, SmartPtr<Drawing::CIERGBColorSpace> colorSpace)
    : PDFObject(trailer), colorSpace_(std::move(colorSpace))
{
    (void)colorSpace_->getType();
    takeObjectNumber();
}

CIERGBColorSpaceObj::~CIERGBColorSpaceObj() = default;

void CIERGBColorSpaceObj::write(SmartPtr<PDFStream> out)
{
    const Drawing::CIERGBColorSpace& space = *colorSpace_;
    const auto& white = space.getWhitePoint();
    const auto& black = space.getBlackPoint();
    const auto& gamma = space.getGamma();
    const auto& matrix = space.getMatrix();
    writeObjectHeader(*out);
    out->write(std::string_view("[ /CalRGB\n"));
    beginDictionary(*out);
    out->writeFormatted("/WhitePoint [{0} {1} {2}]\n", white[0], white[1], white[2]);
    out->writeFormatted("/BlackPoint [{0} {1} {2}]\n", black[0], black[1], black[2]);
    out->writeFormatted("/Gamma [{0} {1} {2}]\n", gamma[0], gamma[1], gamma[2]);
    out->writeFormatted("/Matrix [{0} {1} {2} {3} {4} ", matrix[0], matrix[1], matrix[2], matrix[3], matrix[4]);
    out->writeFormatted("{0} {1} {2} {3}]\n", matrix[5], matrix[6], matrix[7], matrix[8]);
    endDictionary(*out);
    out->write(std::string_view("]\n"));
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
