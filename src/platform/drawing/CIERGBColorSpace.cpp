#include "drawpdf/drawing/CIERGBColorSpace.h"

namespace Drawing {

CIERGBColorSpace::CIERGBColorSpace() noexcept
    : whitePoint_{0.9505f, 1.0f, 1.089f},
      blackPoint_{0.0f, 0.0f, 0.0f},
      gamma_{2.2f, 2.2f, 2.2f},
      matrix_{0.4124f, 0.2126f, 0.0193f, 0.3576f, 0.7152f, 0.1192f, 0.1805f, 0.0722f, 0.9505f}
{
}

CIERGBColorSpace::~CIERGBColorSpace() = default;

} // namespace Drawing
