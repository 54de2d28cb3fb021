#pragma once

#include <array>
#include <span>

#include "drawpdf/core/Export.h"
#include "drawpdf/drawing/Geometry.h"

namespace Drawing {

// An affine transformation of the plane, held as six floats in the order of a PDF "cm" operand list
// (ISO 32000-1, 8.3.4): scale x (a), shear y (b), shear x (c), scale y (d), translate x (e),
// translate y (f). A point maps as x' = a x + c y + e, y' = b x + d y + f.
class DRAWPDF_API Matrix {
public:
    // Which side a second transformation goes on when it is combined with this one.
    enum class MatrixOrder {
        // The result applies this matrix first, then the other one.
        Append = 0,
        // The result applies the other matrix first, then this one (like a PDF "cm" inside the
        // current transformation).
        Prepend = 1,
    };

    // The identity.
    constexpr Matrix() noexcept = default;
    constexpr Matrix(float scaleX, float shearY, float shearX, float scaleY, float translateX, float translateY) noexcept
        : elements_{scaleX, shearY, shearX, scaleY, translateX, translateY}
    {
    }
    constexpr explicit Matrix(const std::array<float, 6>& elements) noexcept : elements_(elements) {}

    constexpr float getScaleX() const noexcept { return elements_[0]; }
    constexpr float getShearY() const noexcept { return elements_[1]; }
    constexpr float getShearX() const noexcept { return elements_[2]; }
    constexpr float getScaleY() const noexcept { return elements_[3]; }
    constexpr float getTranslateX() const noexcept { return elements_[4]; }
    constexpr float getTranslateY() const noexcept { return elements_[5]; }
    // The six numbers in the order of the constructor.
    constexpr const std::array<float, 6>& getElements() const noexcept { return elements_; }
    constexpr void setElements(float scaleX, float shearY, float shearX, float scaleY, float translateX, float translateY) noexcept
    {
        elements_ = {scaleX, shearY, shearX, scaleY, translateX, translateY};
    }

    constexpr bool isIdentity() const noexcept { return *this == Matrix(); }
    constexpr void reset() noexcept { *this = Matrix(); }
    constexpr float getDeterminant() const noexcept { return elements_[0] * elements_[3] - elements_[1] * elements_[2]; }
    bool isInvertible() const noexcept;

    // Combines other with this matrix; see MatrixOrder. The default, like the operators below, puts the
    // new transformation first, so translate(x, y) then scale(s, s) scales about (x, y).
    constexpr void multiply(const Matrix& other, MatrixOrder order = MatrixOrder::Prepend) noexcept
    {
        *this = order == MatrixOrder::Append ? product(*this, other) : product(other, *this);
    }
    constexpr void translate(float dx, float dy, MatrixOrder order = MatrixOrder::Prepend) noexcept
    {
        multiply(Matrix(1.0f, 0.0f, 0.0f, 1.0f, dx, dy), order);
    }
    constexpr void scale(float sx, float sy, MatrixOrder order = MatrixOrder::Prepend) noexcept
    {
        multiply(Matrix(sx, 0.0f, 0.0f, sy, 0.0f, 0.0f), order);
    }
    constexpr void shear(float shearX, float shearY, MatrixOrder order = MatrixOrder::Prepend) noexcept
    {
        multiply(Matrix(1.0f, shearY, shearX, 1.0f, 0.0f, 0.0f), order);
    }
    // Rotates by an angle in degrees; in the y-down host space a positive angle turns clockwise.
    void rotate(float degrees, MatrixOrder order = MatrixOrder::Prepend) noexcept;
    // Replaces the matrix by its inverse. A singular matrix (or one with a non-finite element) has
    // none: the call returns false and leaves the matrix unchanged.
    bool invert() noexcept;

    constexpr PointF transformPoint(PointF point) const noexcept
    {
        return {elements_[0] * point.x + elements_[2] * point.y + elements_[4],
                elements_[1] * point.x + elements_[3] * point.y + elements_[5]};
    }
    // A vector (a difference of points) ignores the translation.
    constexpr PointF transformVector(PointF vector) const noexcept
    {
        return {elements_[0] * vector.x + elements_[2] * vector.y, elements_[1] * vector.x + elements_[3] * vector.y};
    }
    constexpr void transformPoints(std::span<PointF> points) const noexcept
    {
        for (PointF& point : points)
            point = transformPoint(point);
    }
    constexpr void transformVectors(std::span<PointF> vectors) const noexcept
    {
        for (PointF& vector : vectors)
            vector = transformVector(vector);
    }

    // The matrix that applies first, then second.
    static constexpr Matrix product(const Matrix& first, const Matrix& second) noexcept
    {
        const auto& a = first.elements_;
        const auto& b = second.elements_;
        return Matrix(a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3],
                      a[2] * b[0] + a[3] * b[2], a[2] * b[1] + a[3] * b[3],
                      a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]);
    }

    // Exact comparison of the six floats.
    friend constexpr bool operator==(const Matrix&, const Matrix&) noexcept = default;

private:
    std::array<float, 6> elements_{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
};

} // namespace Drawing
