#include "platform/codec/ByteArrayZipper.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "drawpdf/core/Exception.h"

namespace {

using Core::ByteArray;
using Core::ByteArrayZipper;

struct DecompressorFreer {
    void operator()(libdeflate_decompressor* d) const noexcept { libdeflate_free_decompressor(d); }
};

// Inflates a zlib stream that must decode to exactly `size` bytes.
ByteArray inflate(const ByteArray& compressed, std::size_t size)
{
    const std::unique_ptr<libdeflate_decompressor, DecompressorFreer> decompressor(libdeflate_alloc_decompressor());
    ByteArray out(size);
    std::size_t written = 0;
    const libdeflate_result result = libdeflate_zlib_decompress(decompressor.get(), compressed.data(), compressed.size(),
                                                                out.data(), out.size(), &written);
    EXPECT_EQ(result, LIBDEFLATE_SUCCESS);
    out.resize(written);
    return out;
}

ByteArray noise(std::size_t size)
{
    std::mt19937 engine(12345);
    ByteArray bytes(size);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(engine());
    return bytes;
}

ByteArray text(std::size_t size)
{
    ByteArray bytes;
    while (bytes.size() < size)
        bytes.append("0 0 m 100 100 l S\nq 1 0 0 1 20 30 cm /Im1 Do Q\n");
    bytes.resize(size);
    return bytes;
}

TEST(ByteArrayZipperTest, ZlibRoundTrip)
{
    const ByteArray inputs[] = {ByteArray(), ByteArray{'a'}, text(100000), noise(70000)};
    for (const ByteArray& input : inputs) {
        for (int level : {0, 1, ByteArrayZipper::defaultLevel, 12}) {
            SCOPED_TRACE(testing::Message() << input.size() << " bytes at level " << level);
            const ByteArray compressed = ByteArrayZipper::compress(input, level);
            // RFC 1950, 2.2: deflate with a 32K window, header check a multiple of 31.
            ASSERT_GE(compressed.size(), 6u);
            EXPECT_EQ(compressed[0], 0x78);
            EXPECT_EQ((compressed[0] * 256 + compressed[1]) % 31, 0);
            EXPECT_EQ(inflate(compressed, input.size()), input);
        }
    }
    EXPECT_LT(ByteArrayZipper::compress(text(100000)).size(), 2000u);
}

TEST(ByteArrayZipperTest, PointerOverloadAndEmptyInput)
{
    const ByteArray input = text(5000);
    EXPECT_EQ(ByteArrayZipper::compress(input.data(), input.size()), ByteArrayZipper::compress(input));
    const ByteArray empty = ByteArrayZipper::compress(nullptr, 0);
    EXPECT_EQ(empty, ByteArrayZipper::compress(ByteArray()));
    EXPECT_TRUE(inflate(empty, 0).empty());
}

TEST(ByteArrayZipperTest, RefusesLevelsOutsideLibdeflateRange)
{
    EXPECT_THROW(ByteArrayZipper::compress(ByteArray{1}, -1), Core::InvalidArgumentException);
    EXPECT_THROW(ByteArrayZipper::compress(ByteArray{1}, 13), Core::InvalidArgumentException);
}

TEST(ByteArrayZipperTest, ThreadsCompressAtOnce)
{
    const ByteArray input = text(20000);
    const ByteArray expected = ByteArrayZipper::compress(input);
    std::vector<std::thread> workers;
    std::vector<int> matches(4, 0);
    for (int& match : matches)
        workers.emplace_back([&input, &expected, &match] {
            for (int i = 0; i < 50; ++i)
                match += ByteArrayZipper::compress(input) == expected;
        });
    for (std::thread& worker : workers)
        worker.join();
    for (int match : matches)
        EXPECT_EQ(match, 50);
}

} // namespace
