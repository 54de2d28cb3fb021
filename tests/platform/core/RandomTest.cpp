#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "drawpdf/core/Exception.h"

namespace {

TEST(RandomTest, RandStaysInItsInclusiveRange)
{
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int value = Core::Math::rand(3, 5);
        ASSERT_GE(value, 3);
        ASSERT_LE(value, 5);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));

    for (int i = 0; i < 1000; ++i) {
        const int value = Core::Math::rand(0, 32767);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
    EXPECT_EQ(Core::Math::rand(7, 7), 7);
    EXPECT_EQ(Core::Math::rand(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_NO_THROW(Core::Math::rand(INT_MIN, INT_MAX));
    EXPECT_THROW(Core::Math::rand(1, 0), Core::InvalidArgumentException);
}

TEST(RandomTest, RandomBytes)
{
    EXPECT_TRUE(Core::Math::randomBytes(0).empty());
    EXPECT_EQ(Core::Math::randomBytes(4).size(), 4u);
    EXPECT_EQ(Core::Math::randomBytes(100000).size(), 100000u);
    // Two draws of 128 bits agree only by a fault.
    EXPECT_NE(Core::Math::randomBytes(16), Core::Math::randomBytes(16));
}

} // namespace
