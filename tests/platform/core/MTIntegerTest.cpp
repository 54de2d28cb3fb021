#include "platform/core/MTInteger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using Core::Threading::MTInteger;

TEST(MTIntegerTest, IncrementReturnsTheNewValueAndCopiesTakeTheValue)
{
    MTInteger counter;
    EXPECT_EQ(counter.get(), 0);
    EXPECT_EQ(counter.increment(), 1);
    EXPECT_EQ(counter.increment(), 2);
    const MTInteger copy = counter;
    counter.increment();
    EXPECT_EQ(static_cast<int>(copy), 2);
    EXPECT_EQ(static_cast<int>(counter), 3);
    EXPECT_EQ(MTInteger(41).increment(), 42);
}

TEST(MTIntegerTest, ConcurrentIncrementsNeverShareAValue)
{
    constexpr int threads = 8;
    constexpr int perThread = 10000;
    MTInteger counter;
    std::vector<std::vector<int>> taken(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&counter, &mine = taken[t]] {
            for (int i = 0; i < perThread; ++i)
                mine.push_back(counter.increment());
        });
    for (std::thread& worker : workers)
        worker.join();

    std::vector<int> all;
    for (const auto& mine : taken)
        all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), std::size_t(threads * perThread));
    for (std::size_t i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], static_cast<int>(i) + 1);
    EXPECT_EQ(counter.get(), threads * perThread);
}

} // namespace
