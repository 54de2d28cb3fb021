#include "platform/fonts/UnicodeNames.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/fonts/SfntFile.h"
#include "platform/fonts/UnicodeRanges.h"

namespace {

using Drawing::UnicodeNames;
using Drawing::UnicodeRanges;

struct NameCase {
    char32_t value;
    const char* name;

    friend std::ostream& operator<<(std::ostream& out, const NameCase& c) { return out << c.name; }
};

class GlyphNames : public testing::TestWithParam<NameCase> { };

TEST_P(GlyphNames, NameAndValueGoBothWays)
{
    const UnicodeNames& names = UnicodeNames::get();
    EXPECT_EQ(names.getGlyphName(GetParam().value), GetParam().name);
    EXPECT_EQ(names.getUnicodeValue(GetParam().name), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Characters, GlyphNames,
    testing::Values(NameCase{U'A', "A"}, NameCase{U' ', "space"}, NameCase{U'\u00E9', "eacute"},
        NameCase{U'\u00FF', "ydieresis"}, NameCase{U'\u2022', "bullet"}, NameCase{U'\u20AC', "Euro"},
        NameCase{U'\u0416', "uni0416"}, NameCase{U'\u4E2D', "uni4E2D"}, NameCase{U'\U0001D11E', "u1D11E"},
        NameCase{U'\U0010FFFD', "u10FFFD"}));

struct ValueCase {
    const char* name;
    char32_t value;

    friend std::ostream& operator<<(std::ostream& out, const ValueCase& c) { return out << '"' << c.name << '"'; }
};

class GlyphNameValues : public testing::TestWithParam<ValueCase> { };

TEST_P(GlyphNameValues, FollowTheGlyphListRules)
{
    EXPECT_EQ(UnicodeNames::get().getUnicodeValue(GetParam().name), GetParam().value) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Names, GlyphNameValues,
    testing::Values(ValueCase{"afii10017", U'\u0410'}, // AGL-only names of older fonts
        ValueCase{"a.sc", U'a'}, ValueCase{"f_i", U'f'}, ValueCase{"uni00410042", U'A'},
        ValueCase{"u1F600", U'\U0001F600'}, ValueCase{"uniD800", 0}, // a surrogate is no character
        ValueCase{"uni004a", 0},                                     // lower-case digits are not AGL
        ValueCase{"u110000", 0}, ValueCase{".notdef", 0}, ValueCase{"", 0}, ValueCase{"glyph12", 0},
        ValueCase{"a1", 0}));

TEST(GlyphNames, ZapfDingbatsNamesOnlyWhenAsked)
{
    EXPECT_EQ(UnicodeNames::get().getUnicodeValue("a1", true), U'\u2701');
    EXPECT_EQ(UnicodeNames::get().getUnicodeValue("a100", true), U'\u275E');
    EXPECT_EQ(UnicodeNames::get().getUnicodeValue("space", true), U' ');
    EXPECT_TRUE(UnicodeNames::get().getGlyphName(0).empty());
    EXPECT_TRUE(UnicodeNames::get().getGlyphName(0xDC00).empty());
}

TEST(UnicodeRanges, MarksAndDirections)
{
    EXPECT_TRUE(UnicodeRanges::isMark(U'\u0301')); // combining acute
    EXPECT_TRUE(UnicodeRanges::isMark(U'\u064E')); // Arabic fatha
    EXPECT_TRUE(UnicodeRanges::isMark(U'\u093F')); // Devanagari vowel sign i (spacing)
    EXPECT_FALSE(UnicodeRanges::isMark(U'a'));
    EXPECT_FALSE(UnicodeRanges::isMark(U'\xD800'));
    using Direction = UnicodeRanges::Direction;
    EXPECT_EQ(UnicodeRanges::getDirection(U'a'), Direction::LeftToRight);
    EXPECT_EQ(UnicodeRanges::getDirection(U'\u05D0'), Direction::RightToLeft);
    EXPECT_EQ(UnicodeRanges::getDirection(U'\u0627'), Direction::RightToLeft);
    EXPECT_EQ(UnicodeRanges::getDirection(U'\u0663'), Direction::Number); // Arabic-Indic three
    EXPECT_EQ(UnicodeRanges::getDirection(U'\u200F'), Direction::RightToLeft);
    EXPECT_EQ(UnicodeRanges::getDirection(U','), Direction::Neutral);
    EXPECT_EQ(UnicodeRanges::getDirection(U'\u0301'), Direction::Mark);
    using Drawing::makeTag;
    for (const auto tag : {makeTag('A', 'r', 'a', 'b'), makeTag('H', 'e', 'b', 'r'), makeTag('D', 'e', 'v', 'a'),
             makeTag('T', 'h', 'a', 'i')})
        EXPECT_TRUE(UnicodeRanges::isComplexScript(tag));
    for (const auto tag : {makeTag('L', 'a', 't', 'n'), makeTag('H', 'a', 'n', 'i'), UnicodeRanges::commonScript})
        EXPECT_FALSE(UnicodeRanges::isComplexScript(tag));
}

} // namespace
