#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawpdf/core/Exception.h"
#include "platform/core/Format.h"

namespace {

std::string narrow(std::string_view pattern, const Core::Format::Arg& arg)
{
    std::string out;
    Core::Format::formatInto(out, pattern, &arg, 1);
    return out;
}

struct PlaceholderCase {
    const char* pattern;
    Core::Format::Arg arg;
    const char* expected;
};

TEST(Format, PlaceholderForms)
{
    const PlaceholderCase cases[] = {
        {"{0}", 42, "42"},
        {"{0}", -7, "-7"},
        {"{0}", 4000000000u, "4000000000"},
        {"{0:D010} 00000 n \n", 1234, "0000001234 00000 n \n"},
        {"{0:D010}", 12345678901LL, "12345678901"},
        {"{0:D02}", 5, "05"},
        {"{0:D04}", 2026, "2026"},
        {"{0:X02}", static_cast<unsigned char>(10), "0A"},
        {"{0:X02}", 0xABC, "ABC"},
        {"{0:X04}", static_cast<char16_t>(0x41), "0041"},
        {"{0:X06}", 0xFF00AA, "FF00AA"},
        {"{0:x}", 255, "ff"},
        {"{0:O03}", static_cast<unsigned char>(65), "101"},
        {"{0:O03}", static_cast<unsigned char>(0), "000"},
        {"\\{0:O03}", static_cast<unsigned char>(0xFE), "\\376"},
        {"{0.#}", 0.25f, "0.3"},
        {"{0.#}", 1.0f, "1"},
        {"/{0} ", "Title", "/Title "},
        {"/{0} ", u"Author", "/Author "},
        {"{ {0} }", 1, "{ 1 }"},
        {"{x}", 1, "{x}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(narrow(c.pattern, c.arg), c.expected) << c.pattern;
}

TEST(Format, RealsArePlainDecimalWithAtMostThreeDigits)
{
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0.0, "0"},      {-0.0, "0"},         {1.0, "1"},         {-1.5, "-1.5"},       {0.1, "0.1"},
        {612.0, "612"},  {595.276, "595.276"}, {0.12345, "0.123"}, {0.0004, "0"},        {-0.0004, "0"},
        {1e-7, "0"},     {123456.7, "123456.7"}, {0.9999, "1"},    {2.5e9, "2500000000"}, {1e20, "100000000000000000000"},
    };
    for (const auto& c : cases) {
        std::string out;
        Core::Format::appendReal(out, c.value);
        EXPECT_EQ(out, c.expected) << c.value;
    }
    // A float is written from its own value, not a widened neighbour.
    EXPECT_EQ(narrow("{0}", 0.3f), "0.3");
    EXPECT_EQ(narrow("{0}", 841.89f), "841.89");
    EXPECT_EQ(narrow("{0}", Core::Format::Real{1.23456, 5}), "1.23456");
    EXPECT_EQ(narrow("{0}", Core::Format::Real{1.5, 0}), "2");
}

// Every three-digit fraction, either sign, in front of whole parts of one and several digits.
TEST(Format, EveryThreeDigitFractionIsWrittenWithoutTrailingZeros)
{
    for (const long whole : {0L, 7L, 42L, 841L, 123456L}) {
        for (long fraction = 0; fraction < 1000; ++fraction) {
            std::string expected = std::to_string(whole);
            if (fraction != 0) {
                std::string digits = std::to_string(1000 + fraction).substr(1);
                digits.erase(digits.find_last_not_of('0') + 1);
                expected += "." + digits;
            }
            const double value = static_cast<double>(whole * 1000 + fraction) / 1000.0;
            for (const double sign : {1.0, -1.0}) {
                std::string out;
                Core::Format::appendReal(out, sign * value);
                EXPECT_EQ(out, sign < 0 && (whole != 0 || fraction != 0) ? "-" + expected : expected);
            }
        }
    }
}

TEST(Format, ColorLevelsMatchTheRealForm)
{
    // The table stands for "{0}" of level / 255.0f; every entry must be that text.
    for (int level = 0; level < 256; ++level) {
        // Appended after text already there, as in a block.
        std::string fromTable = "1 ";
        Core::Format::appendColorLevel(fromTable, static_cast<std::uint8_t>(level));
        std::string expected = "1 ";
        expected += narrow("{0}", static_cast<float>(level) / 255.0f);
        EXPECT_EQ(fromTable, expected) << level;
    }
}

TEST(Format, WideResultAndSeveralArguments)
{
    const Core::String text = formatPattern("{0} {1} {2} re\n", 10.5f, 20, Core::String(u"x"));
    EXPECT_EQ(text, Core::String(u"10.5 20 x re\n"));
    EXPECT_EQ(formatPattern("{1}{0}", 1, 2), Core::String(u"21"));
    EXPECT_EQ(formatPattern("no placeholders"), Core::String(u"no placeholders"));
}

TEST(Format, RefusalsLeaveTheOutputAsItWas)
{
    std::string out = "kept";
    EXPECT_THROW(Core::Format::append(out, "{0} {1}", std::numeric_limits<float>::quiet_NaN(), 1),
                 Core::InvalidArgumentException);
    EXPECT_THROW(Core::Format::append(out, "{0}", std::numeric_limits<double>::infinity()),
                 Core::InvalidArgumentException);
    EXPECT_THROW(Core::Format::append(out, "a {0} b", Core::String(u"caf\u00e9")), Core::InvalidArgumentException);
    EXPECT_THROW(Core::Format::append(out, "{1}", 1), Core::UnreacheableCodeException);
    EXPECT_EQ(out, "kept");
    try {
        Core::Format::append(out, "{0}", Core::String(u"\u00e9"));
    } catch (const Core::InvalidArgumentException& e) {
        EXPECT_STREQ(e.getCodeFile(), "PDFStream");
        EXPECT_EQ(e.getCodeLine(), 31);
    }
}

TEST(Format, AllocatesNothingOnceWarm)
{
    std::string out;
    out.reserve(256);
    const char* before = out.data();
    for (int i = 0; i < 1000; ++i) {
        out.clear();
        Core::Format::append(out, "{0} {1} {2} {3} re\n", 1.25f * i, 2.5f, 100.125f, -3.0f);
    }
    EXPECT_EQ(out.data(), before);
    EXPECT_EQ(out, "1248.75 2.5 100.125 -3 re\n");
}

} // namespace
