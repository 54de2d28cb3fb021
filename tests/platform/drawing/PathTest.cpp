#include <gtest/gtest.h>

#include <vector>

#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Path.h"

using Drawing::Matrix;
using Drawing::Path;
using Drawing::PathCommand;
using Drawing::PathCommandType;
using Drawing::RectF;

namespace {

std::vector<PathCommandType> typesOf(const Path& path)
{
    std::vector<PathCommandType> types;
    for (const PathCommand& command : path.getCommands())
        types.push_back(command.type);
    return types;
}

void expectRect(const RectF& actual, const RectF& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

constexpr auto M = PathCommandType::MoveTo;
constexpr auto L = PathCommandType::LineTo;
constexpr auto C = PathCommandType::BezierTo;
constexpr auto Z = PathCommandType::Close;

} // namespace

TEST(Path, RecordKindsHaveTheirCodes)
{
    EXPECT_EQ(static_cast<unsigned>(M), 2u);
    EXPECT_EQ(static_cast<unsigned>(Z), 3u);
    EXPECT_EQ(static_cast<unsigned>(L), 4u);
    EXPECT_EQ(static_cast<unsigned>(C), 5u);
    // A curve record holds its end point first, then the two control points.
    const PathCommand curve = PathCommand::bezierTo(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(curve.x, 5);
    EXPECT_EQ(curve.y, 6);
    EXPECT_EQ(curve.control1X, 1);
    EXPECT_EQ(curve.control1Y, 2);
    EXPECT_EQ(curve.control2X, 3);
    EXPECT_EQ(curve.control2Y, 4);
}

TEST(Path, SquareRectangle)
{
    const SmartPtr<Path> path = PathCommand::rectangle(10, 20, 100, 50);
    EXPECT_EQ(typesOf(*path), (std::vector{M, L, L, L, Z}));
    EXPECT_EQ(path->getCommandAt(0), PathCommand::moveTo(10, 20));
    EXPECT_EQ(path->getCommandAt(2), PathCommand::lineTo(110, 70));
    EXPECT_EQ(path->getBoundingBox(), RectF(10, 20, 100, 50));
    EXPECT_THROW(path->getCommandAt(5), Core::InvalidArgumentException);
}

TEST(Path, RoundedRectangleStaysInItsBox)
{
    const SmartPtr<Path> path = PathCommand::rectangle(10, 20, 100, 50, 1.2f, 1.2f);
    EXPECT_EQ(typesOf(*path), (std::vector{M, L, C, L, C, L, C, L, C, Z}));
    EXPECT_EQ(path->getCommandAt(0), PathCommand::moveTo(11.2f, 20));
    expectRect(path->getBoundingBox(), RectF(10, 20, 100, 50));

    // Radii beyond half a side are capped: the corners meet, the box holds.
    const SmartPtr<Path> capped = PathCommand::rectangle(0, 0, 10, 4, 50, 50);
    expectRect(capped->getBoundingBox(), RectF(0, 0, 10, 4));
}

TEST(Path, EllipseFromCentreAndRadii)
{
    const SmartPtr<Path> path = PathCommand::ellipse(100, 50, 40, 20);
    EXPECT_EQ(typesOf(*path), (std::vector{M, C, C, C, C, Z}));
    EXPECT_EQ(path->getCommandAt(0), PathCommand::moveTo(140, 50));
    const PathCommand& first = path->getCommandAt(1);
    EXPECT_FLOAT_EQ(first.x, 100);
    EXPECT_FLOAT_EQ(first.y, 70);
    EXPECT_FLOAT_EQ(first.control1X, 140);
    EXPECT_NEAR(first.control1Y, 50 + 20 * 0.5523f, 1e-3f);
    expectRect(path->getBoundingBox(), RectF(60, 30, 80, 40));
}

// A curve bulges less far than its control points: the box follows the curve.
TEST(Path, BoundingBoxFollowsCurves)
{
    Path path;
    path.moveTo(0, 0);
    path.bezierTo(0, 100, 100, 100, 100, 0);
    expectRect(path.getBoundingBox(), RectF(0, 0, 100, 75));

    EXPECT_EQ(Path().getBoundingBox(), RectF());
}

// The clip writer's use: clone, then flip into PDF space; the host's path stays as it was.
TEST(Path, TransformOfAClone)
{
    Path original;
    original.moveTo(10, 20);
    original.lineTo(30, 40);
    original.bezierTo(1, 2, 3, 4, 5, 6);
    original.close();

    const SmartPtr<Path> copy = original.clone();
    copy->transform(Matrix(1, 0, 0, -1, 0, 842));

    EXPECT_EQ(copy->getCommandAt(0), PathCommand::moveTo(10, 822));
    EXPECT_EQ(copy->getCommandAt(1), PathCommand::lineTo(30, 802));
    EXPECT_EQ(copy->getCommandAt(2), PathCommand::bezierTo(1, 840, 3, 838, 5, 836));
    EXPECT_EQ(copy->getCommandAt(3), PathCommand::close());
    EXPECT_EQ(original.getCommandAt(0), PathCommand::moveTo(10, 20));
    EXPECT_EQ(original.getCommandAt(2), PathCommand::bezierTo(1, 2, 3, 4, 5, 6));
}
