#include <gtest/gtest.h>

#include "drawpdf/drawing/Matrix.h"

using Drawing::Matrix;
using Drawing::PointF;

namespace {

void expectPoint(PointF actual, float x, float y)
{
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
}

const Matrix pageFlip(1, 0, 0, -1, 0, 842);

} // namespace

TEST(Matrix, ElementsKeepTheirOrder)
{
    const Matrix m(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(m.getScaleX(), 1);
    EXPECT_EQ(m.getShearY(), 2);
    EXPECT_EQ(m.getShearX(), 3);
    EXPECT_EQ(m.getScaleY(), 4);
    EXPECT_EQ(m.getTranslateX(), 5);
    EXPECT_EQ(m.getTranslateY(), 6);
    // x' = a x + c y + e, y' = b x + d y + f
    expectPoint(m.transformPoint({1, 1}), 1 + 3 + 5, 2 + 4 + 6);
    expectPoint(m.transformVector({1, 1}), 1 + 3, 2 + 4);
    EXPECT_TRUE(Matrix().isIdentity());
    EXPECT_FALSE(m.isIdentity());
    EXPECT_EQ(m, Matrix(1, 2, 3, 4, 5, 6));
    EXPECT_NE(m, Matrix(1, 2, 3, 4, 5, 7));
}

// Order 0 applies this matrix first: a host translation followed by the page flip.
TEST(Matrix, MultiplyOrder)
{
    Matrix appended(1, 0, 0, 1, 10, 20);
    appended.multiply(pageFlip, Matrix::MatrixOrder::Append);
    EXPECT_EQ(static_cast<int>(Matrix::MatrixOrder::Append), 0);
    EXPECT_EQ(appended, Matrix(1, 0, 0, -1, 10, 822));
    expectPoint(appended.transformPoint({0, 0}), 10, 822);

    Matrix identity;
    identity.multiply(pageFlip, Matrix::MatrixOrder::Append);
    EXPECT_EQ(identity, pageFlip);

    // Prepend: the flip first, then the translation.
    Matrix prepended(1, 0, 0, 1, 10, 20);
    prepended.multiply(pageFlip, Matrix::MatrixOrder::Prepend);
    expectPoint(prepended.transformPoint({0, 0}), 10, 862);
}

// The operators prepend, so translate, scale, translate back scales about a point.
TEST(Matrix, ScaleAboutAPoint)
{
    Matrix m;
    m.translate(10, 20);
    m.scale(1, 0.5f);
    m.translate(-10, -20);
    expectPoint(m.transformPoint({10, 20}), 10, 20);
    expectPoint(m.transformPoint({110, 120}), 110, 70);

    Matrix rotated;
    rotated.rotate(90);
    expectPoint(rotated.transformPoint({1, 0}), 0, 1);
}

TEST(Matrix, Invert)
{
    const Matrix original(2, 0.5f, -1, 3, 7, -4);
    Matrix inverse = original;
    ASSERT_TRUE(inverse.invert());
    for (PointF p : {PointF(0, 0), PointF(3, -2), PointF(100, 50)})
        expectPoint(inverse.transformPoint(original.transformPoint(p)), p.x, p.y);

    Matrix product = original;
    product.multiply(inverse, Matrix::MatrixOrder::Append);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(product.getElements()[i], Matrix().getElements()[i], 1e-5f) << i;

    Matrix singular(1, 2, 2, 4, 5, 6);
    EXPECT_FALSE(singular.isInvertible());
    EXPECT_FALSE(singular.invert());
    EXPECT_EQ(singular, Matrix(1, 2, 2, 4, 5, 6));
}
