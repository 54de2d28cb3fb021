#include "platform/fonts/SfntFile.h"

#include <gtest/gtest.h>

#include <vector>

#include "FontFiles.h"

namespace {

using namespace Drawing;

// The sum of big-endian words, the last one padded with zeros, a byte at a time.
std::uint32_t wordSum(Bytes bytes)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        sum += static_cast<std::uint32_t>(bytes[i]) << (24 - 8 * (i % 4));
    return sum;
}

// Table checksums are summed in wide steps: every length around the step must count each byte once.
TEST(SfntFile, TableChecksumsCountEveryByte)
{
    std::vector<std::size_t> lengths;
    for (std::size_t length = 1; length <= 40; ++length)
        lengths.push_back(length);
    // Around the point where 255 steps of eight bytes are spilled, and several spills.
    for (const std::size_t length : {2035u, 2039u, 2040u, 2041u, 2044u, 2048u, 4080u, 4081u, 100003u})
        lengths.push_back(length);
    for (const std::size_t length : lengths) {
        SCOPED_TRACE(length);
        Core::ByteArray table(length);
        for (std::size_t i = 0; i < length; ++i)
            table[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0xFF : 0xF1 - 7 * i);
        const Core::ByteArray font = SfntFile::build(SfntFile::trueTypeVersion, {{makeTag('t', 'e', 's', 't'), table}});
        const SfntFile file(Bytes(font.data(), font.size()));
        ASSERT_TRUE(file.isValid());
        ASSERT_EQ(file.getTables().size(), 1u);
        EXPECT_EQ(file.getTables()[0].checksum, wordSum(Bytes(table.data(), table.size())));
    }
}

TEST(SfntFile, OutlineChecksumsOfRealFontsHoldUntilAByteChanges)
{
    for (const std::string& path : {FontFiles::dejaVuSans, FontFiles::notoSans, FontFiles::ipaGothic}) {
        SCOPED_TRACE(path);
        Core::ByteArray data = FontFiles::read(path);
        EXPECT_TRUE(SfntFile(Bytes(data.data(), data.size())).outlineChecksumsHold());
        const Bytes glyf = SfntFile(Bytes(data.data(), data.size())).getTable(makeTag('g', 'l', 'y', 'f'));
        ASSERT_GT(glyf.size(), 100u);
        data[static_cast<std::size_t>(glyf.data() - data.data()) + glyf.size() - 3] ^= 0x10;
        EXPECT_FALSE(SfntFile(Bytes(data.data(), data.size())).outlineChecksumsHold());
    }
}

} // namespace
