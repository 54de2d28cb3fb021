#include "platform/fonts/FontScriptIterator.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "platform/fonts/SfntFile.h"

namespace {

using namespace Drawing;

struct Run {
    std::u16string text;
    std::string script;
    bool rtl;

    friend bool operator==(const Run&, const Run&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Run& run)
    {
        return out << Core::String(run.text).toUtf8() << "/" << run.script << (run.rtl ? "/rtl" : "/ltr");
    }
};

std::string tagText(ScriptTag tag)
{
    return {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
        static_cast<char>(tag)};
}

std::vector<Run> itemise(const std::u16string& text, bool rightToLeft)
{
    std::vector<Run> runs;
    FontScriptIterator iterator(Core::String(text), rightToLeft);
    std::size_t expectedStart = 0;
    while (iterator.hasMore()) {
        const FontScript& run = iterator.next();
        // Runs are in logical order and cover the text without gaps.
        EXPECT_EQ(run.getStart(), expectedStart);
        expectedStart += run.getText().length();
        runs.push_back({run.getText().str(), tagText(run.getScript()), run.isRTL()});
    }
    EXPECT_EQ(expectedStart, text.size());
    return runs;
}

struct Case {
    const char* what;
    std::u16string text;
    bool rightToLeft;
    std::vector<Run> runs;

    friend std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.what; }
};

class Itemisation : public testing::TestWithParam<Case> { };

TEST_P(Itemisation, SplitsByScriptAndDirection)
{
    EXPECT_EQ(itemise(GetParam().text, GetParam().rightToLeft), GetParam().runs) << GetParam().what;
}

const std::u16string shalom = u"\u05E9\u05DC\u05D5\u05DD";
const std::u16string salam = u"\u0633\u0644\u0627\u0645";
const std::u16string namaste = u"\u0928\u092E\u0938\u094D\u0924\u0947";

INSTANTIATE_TEST_SUITE_P(Texts, Itemisation,
    testing::Values(Case{"empty", u"", false, {}},
        Case{"Latin with spaces and punctuation is one run", u"Hello, World!", false,
            {{u"Hello, World!", "Latn", false}}},
        Case{"spaces alone take the paragraph's direction", u"  ", true, {{u"  ", "Zyyy", true}}},
        Case{"ASCII digits and punctuation alone share the common script", u"12, 3!", false,
            {{u"12, 3!", "Zyyy", false}}},
        Case{"ASCII digits before letters join their run", u"42 apples", false, {{u"42 apples", "Latn", false}}},
        Case{"Latin-1 takes the same run as ASCII", u"42 pomm\u00E9s", false, {{u"42 pomm\u00E9s", "Latn", false}}},
        Case{"a space between Latin and Hebrew goes with the paragraph (left to right)", u"ab " + shalom, false,
            {{u"ab ", "Latn", false}, {shalom, "Hebr", true}}},
        Case{"the same space in a right-to-left paragraph", u"ab " + shalom, true,
            {{u"ab", "Latn", false}, {u" " + shalom, "Hebr", true}}},
        Case{"spaces between two Hebrew words stay in the Hebrew run", shalom + u" " + shalom, false,
            {{shalom + u" " + shalom, "Hebr", true}}},
        Case{"digits in Hebrew text read left to right", shalom + u" 123 " + shalom, false,
            {{shalom + u" ", "Hebr", true}, {u"123", "Hebr", false}, {u" " + shalom, "Hebr", true}}},
        Case{"digits after Latin stay in its run", u"abc 123", true, {{u"abc 123", "Latn", false}}},
        Case{"a space between Arabic and Latin goes with the paragraph", salam + u" ok", false,
            {{salam, "Arab", true}, {u" ok", "Latn", false}}},
        Case{"a combining mark joins its base", u"e\u0301t\u00E9", false, {{u"e\u0301t\u00E9", "Latn", false}}},
        Case{"Devanagari with its virama", namaste + u" ab", false,
            {{namaste + u" ", "Deva", false}, {u"ab", "Latn", false}}},
        Case{"leading punctuation takes the first script", u"(\u4E2D\u6587)", false,
            {{u"(\u4E2D\u6587)", "Hani", false}}},
        Case{"a surrogate pair stays whole", u"a\U0001D400\U0001D400", false,
            {{u"a\U0001D400\U0001D400", "Latn", false}}},
        Case{"a mathematical letter before Hebrew keeps its direction", u"\U0001D400" + shalom, false,
            {{u"\U0001D400", "Hebr", false}, {shalom, "Hebr", true}}}));

TEST(FontScript, WholeTextRunTakesTheFirstScript)
{
    const FontScript run(Core::String(u"  \u0633x"));
    EXPECT_EQ(run.getScript(), makeTag('A', 'r', 'a', 'b'));
    EXPECT_FALSE(run.isRTL());
    EXPECT_EQ(run.getStart(), 0u);
    EXPECT_EQ(FontScript(Core::String(u"123")).getScript(), UnicodeRanges::commonScript);
}

} // namespace
