#pragma once

#include <array>

#include "drawpdf/core/Export.h"
#include "drawpdf/drawing/ColorSpace.h"

namespace Drawing {

// A calibrated RGB space (ISO 32000-1, 8.6.5.3, CalRGB): white and black points in CIE XYZ, a gamma per
// component and the matrix from linear RGB to XYZ, column by column (XA YA ZA XB YB ZB XC YC ZC).
// It is an RGB space: getType gives ColorSpaceType::RGB, and writers that care test for this class.
class DRAWPDF_API CIERGBColorSpace final : public ColorSpace {
public:
    // sRGB primaries under D65, gamma 2.2.
    CIERGBColorSpace() noexcept;
    CIERGBColorSpace(const std::array<float, 3>& whitePoint, const std::array<float, 3>& blackPoint,
                     const std::array<float, 3>& gamma, const std::array<float, 9>& matrix) noexcept
        : whitePoint_(whitePoint), blackPoint_(blackPoint), gamma_(gamma), matrix_(matrix)
    {
    }
    ~CIERGBColorSpace() override;

    ColorSpaceType getType() const noexcept override { return ColorSpaceType::RGB; }
    int getComponentCount() const noexcept override { return 3; }

    const std::array<float, 3>& getWhitePoint() const noexcept { return whitePoint_; }
    const std::array<float, 3>& getBlackPoint() const noexcept { return blackPoint_; }
    const std::array<float, 3>& getGamma() const noexcept { return gamma_; }
    const std::array<float, 9>& getMatrix() const noexcept { return matrix_; }

private:
    std::array<float, 3> whitePoint_;
    std::array<float, 3> blackPoint_;
    std::array<float, 3> gamma_;
    std::array<float, 9> matrix_;
};

} // namespace Drawing
