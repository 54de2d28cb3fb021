#include "drawpdf/drawing/Matrix.h"

#include <cmath>
#include <numbers>

namespace Drawing {

bool Matrix::isInvertible() const noexcept
{
    Matrix copy = *this;
    return copy.invert();
}

void Matrix::rotate(float degrees, MatrixOrder order) noexcept
{
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const auto cosine = static_cast<float>(std::cos(radians));
    const auto sine = static_cast<float>(std::sin(radians));
    multiply(Matrix(cosine, sine, -sine, cosine, 0.0f, 0.0f), order);
}

bool Matrix::invert() noexcept
{
    // In double: a float determinant of small scale factors loses most of its digits.
    const double a = elements_[0], b = elements_[1], c = elements_[2], d = elements_[3];
    const double e = elements_[4], f = elements_[5];
    const double determinant = a * d - b * c;
    if (determinant == 0.0 || !std::isfinite(determinant) || !std::isfinite(e) || !std::isfinite(f))
        return false;
    const double inverse = 1.0 / determinant;
    elements_ = {static_cast<float>(d * inverse),
                 static_cast<float>(-b * inverse),
                 static_cast<float>(-c * inverse),
                 static_cast<float>(a * inverse),
                 static_cast<float>((c * f - d * e) * inverse),
                 static_cast<float>((b * e - a * f) * inverse)};
    return true;
}

} // namespace Drawing
