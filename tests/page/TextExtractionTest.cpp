#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/Drawing.h"
#include "platform/fonts/FontFiles.h"
#include "platform/fonts/FontScriptIterator.h"
#include "platform/fonts/UnicodeRanges.h"
#include "resources/PDFFontResource.h"
#include "support/Documents.h"
#include "support/PdfJs.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

struct Line {
    const char16_t* text;
    float x;
    float y;
    float spacing = 0.0f;
    bool rightToLeft = false;
};

// One page of lines in one font, filled black.
std::string drawLines(const char16_t* family, float size, const std::vector<Line>& lines, PDFSettings settings = uncompressed())
{
    return writeDocument({{500, 300}}, [&](PDFDocument& d, int) {
        d.setFont(makeSmart<Drawing::Font>(family, size));
        d.setStroke(nullptr);
        d.setFill(makeSmart<Drawing::SolidColorBrush>(Drawing::Color::fromRGB(0, 0, 0)));
        for (const Line& line : lines)
            d.drawText(line.text, 0, line.x, line.y, line.spacing, line.rightToLeft);
    }, settings);
}

// pdftotext's text without the bidirectional embedding marks it puts around right-to-left lines.
std::string logicalText(const std::string& path)
{
    std::string text = pdfText(path);
    for (const char* mark : {"\u202A", "\u202B", "\u202C"})
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.erase(at, 3);
    return text;
}

const Word* findWord(const std::vector<Word>& words, const std::string& text)
{
    for (const Word& word : words)
        if (word.text == text)
            return &word;
    return nullptr;
}

// The x of the first character c of MuPDF's structured text.
double mupdfCharacterX(const std::string& path, char c)
{
    const ProcessResult result = runProcess({"mutool", "draw", "-q", "-F", "stext", "-o", "-", path});
    EXPECT_TRUE(result.succeeded()) << result.describe();
    const std::regex character("<char [^>]*x=\"([0-9.]+)\"[^>]*c=\"" + std::string(1, c) + "\"");
    std::smatch match;
    if (!std::regex_search(result.out, match, character))
        return -1;
    return std::stod(match[1]);
}

// MuPDF's text, as `mutool draw -F txt` gives it: glyph by glyph in the order the content shows them,
// through the ToUnicode map alone (it ignores /ActualText).
std::string mupdfText(const std::string& path)
{
    const ProcessResult result = runProcess({"mutool", "draw", "-q", "-F", "txt", "-o", "-", path});
    EXPECT_TRUE(result.succeeded()) << result.describe();
    std::string text = result.out;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// The characters of a text split into their canonical parts and sorted, without spaces and
// bidirectional marks: what a reader that ignores /ActualText still gets right of a shaped word, whose
// glyphs it reads in visual order.
std::vector<char32_t> letters(const std::string& utf8)
{
    const Core::String text = Core::String::fromUtf8(utf8);
    std::vector<char32_t> pending;
    for (std::size_t i = 0, length = 1; i < text.view().size(); i += length)
        pending.push_back(Drawing::UnicodeRanges::decode(text.view(), i, length));
    std::vector<char32_t> parts;
    while (!pending.empty()) {
        const char32_t c = pending.back();
        pending.pop_back();
        char32_t first = 0;
        char32_t second = 0;
        if (Drawing::UnicodeRanges::decompose(c, first, second)) {
            pending.push_back(first);
            pending.push_back(second);
        } else if (!std::isspace(static_cast<int>(c < 0x80 ? c : 'x')) && !(c >= 0x202A && c <= 0x202E)) {
            parts.push_back(c);
        }
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

// pdf.js's text of the one page: its text items joined.
std::string pdfJsPageText(const std::string& path)
{
    const std::vector<std::vector<std::string>> pages = pdfJsText(path);
    EXPECT_EQ(pages.size(), 1u);
    std::string text;
    for (const std::string& item : pages.empty() ? std::vector<std::string>{} : pages.front())
        text += item;
    return text;
}

float unitsToPoints(const Drawing::FontProgram& program, std::int64_t units, float size)
{
    return static_cast<float>(units) * size / static_cast<float>(program.getMetrics().unitsPerEm);
}

TEST(TextExtraction, KerningTightensAndSpacingWidens)
{
    // In DejaVu Sans A and V kern both ways; the file's numbers are thousandths of an em.
    const auto program = FontFiles::load(FontFiles::dejaVuSans);
    const std::int32_t unitsPerEm = program->getMetrics().unitsPerEm;
    const std::int32_t a = program->getGlyphIndex(U'A');
    const std::int32_t v = program->getGlyphIndex(U'V');
    const auto thousandths = [unitsPerEm](std::int32_t units) { return PDFFontResource::scaleToThousand(units, unitsPerEm); };
    ASSERT_LT(program->getKerningValue(a, v), 0);
    ASSERT_LT(program->getKerningValue(v, a), 0);
    const float size = 20.0f;
    const int width = thousandths(program->getAdvanceWidth(a)) * 3 + thousandths(program->getAdvanceWidth(v)) * 3;
    const float plain = static_cast<float>(width) / 1000.0f * size;
    const float kerned = static_cast<float>(width + 3 * thousandths(program->getKerningValue(a, v))
                                            + 2 * thousandths(program->getKerningValue(v, a)))
        / 1000.0f * size;

    const TempPdf tight = checkPdf(drawLines(u"DejaVu Sans", size, {{u"AVAVAV X", 10, 50}}));
    const TempPdf wide = checkPdf(drawLines(u"DejaVu Sans", size, {{u"AVAVAV X", 10, 50, 2.0f}}));
    const std::vector<Word> tightWords = pdfWords(tight);
    const std::vector<Word> wideWords = pdfWords(wide);
    const Word* word = findWord(tightWords, "AVAVAV");
    ASSERT_NE(word, nullptr);
    EXPECT_NEAR(word->xMin, 10.0, 0.01);
    EXPECT_NEAR(word->xMax - word->xMin, kerned, 0.05);
    EXPECT_LT(word->xMax - word->xMin, plain - 5.0f);
    // Seven glyphs stand before the X, each two points wider.
    const Word* x = findWord(tightWords, "X");
    const Word* wideX = findWord(wideWords, "X");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(wideX, nullptr);
    EXPECT_NEAR(wideX->xMin - x->xMin, 7 * 2.0, 0.01);
    EXPECT_NEAR(mupdfCharacterX(wide.path(), 'X') - mupdfCharacterX(tight.path(), 'X'), 7 * 2.0, 0.01);
}

TEST(TextExtraction, RightToLeftWordsComeOutInLogicalOrder)
{
    struct Case {
        const char16_t* family;
        const char16_t* text;
        bool rightToLeft;
    };
    const Case cases[] = {
        {u"Noto Sans Arabic", u"\u0633\u0644\u0627\u0645", false},            // salam: lam and alef join
        {u"Noto Sans Arabic", u"\u0628\u0650\u0633\u0652\u0645\u0650", false}, // bismi, with its marks
        {u"Noto Sans Hebrew", u"\u05E9\u05DC\u05D5\u05DD", false},            // shalom
        {u"Noto Sans Hebrew", u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", true}, // with points
        {u"DejaVu Sans", u"\u0633\u0644\u0627\u0645 \u05E9\u05DC\u05D5\u05DD", true},
    };
    for (const Case& c : cases) {
        const std::string text = Core::String(c.text).toUtf8();
        SCOPED_TRACE(text);
        const TempPdf file = checkPdf(drawLines(c.family, 20, {{c.text, 20, 50, 0, c.rightToLeft}}));
        EXPECT_EQ(logicalText(file), text + "\n\n\f");
        const std::vector<FontRow> fonts = pdfFonts(file);
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_TRUE(fonts[0].subset && fonts[0].unicode);
    }
}

TEST(TextExtraction, DevanagariClustersMapToTheirCharacters)
{
    // ka virama ssa is one conjunct glyph; the vowel sign i stands before its consonant.
    const char16_t* text = u"\u0915\u094D\u0937 \u0915\u093F \u0939\u093F\u0928\u094D\u0926\u0940";
    const std::string pdf = drawLines(u"Lohit Devanagari", 20, {{text, 20, 50}});
    const TempPdf file = checkPdf(pdf);
    EXPECT_EQ(pdfText(file), Core::String(text).toUtf8() + "\n\n\f");
    // The conjunct's glyph stands for its whole cluster.
    const auto program = FontFiles::load(FontFiles::lohitDevanagari);
    Drawing::FontScriptIterator runs(Core::String(u"\u0915\u094D\u0937"), false);
    const std::int32_t conjunct = program->shape(runs.next()).front().glyphId;
    char entry[64];
    std::snprintf(entry, sizeof entry, "<%04X> <0915094D0937>\n", static_cast<unsigned>(conjunct));
    EXPECT_NE(pdf.find(entry), std::string::npos) << entry;
    // Words stand where they were drawn, each one box.
    const std::vector<Word> words = pdfWords(file);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_NEAR(words[0].xMin, 20.0, 0.01);
}

TEST(TextExtraction, ShapedWordsGiveEveryCharacterBackInEveryReader)
{
    // Reph, conjuncts, pre-base and two-part vowel signs, joining and sara am: glyphs that stand for
    // part of a cluster or for no character of the font's cmap.
    const struct {
        const char16_t* family;
        const char16_t* text;
    } cases[] = {
        {u"Lohit Devanagari", u"कर्म धर्म पत्र हिन्दी"},
        {u"Noto Sans Devanagari", u"कर्म धर्म पत्र"},
        {u"Noto Sans Bengali", u"কর্ম কোথায় বাংলা"},
        {u"Noto Sans Tamil", u"தமிழ் கொண்டு"},
        {u"Noto Sans Arabic", u"مرحبا بالعالم"},
        // Shadda and fatha drawn as one glyph, which the font's cmap also gives to their ligature U+FC60.
        {u"Noto Sans Arabic", u"\u0627\u0644\u0644\u0651\u064e\u0647\u0650"},
        {u"Noto Sans Thai", u"ภาษาไทย ทำงาน"},
    };
    for (const auto& c : cases) {
        for (const int fontMode : {1, 0}) {
            const std::string text = Core::String(c.text).toUtf8();
            SCOPED_TRACE(text + (fontMode == 0 ? " (simple font)" : " (composite font)"));
            PDFSettings settings = uncompressed();
            settings.fontMode = fontMode;
            const TempPdf file = checkPdf(drawLines(c.family, 20, {{c.text, 20, 50}}, settings));
            // Poppler reads the clusters' /ActualText: the words exactly.
            EXPECT_EQ(logicalText(file), text + "\n\n\f");
            // MuPDF and pdf.js read the ToUnicode map alone: every glyph has an entry, so no character
            // is lost, doubled or replaced, though reordered clusters stand in visual order. pdf.js also
            // takes a glyph whose text holds a combining mark (the half form of "न्") for one without
            // width, and puts a space in the gap it then sees behind it.
            std::vector<std::pair<const char*, std::string>> reads{{"MuPDF", mupdfText(file)}};
            if (pdfJsAvailable())
                reads.emplace_back("pdf.js", pdfJsPageText(file));
            for (const auto& [reader, read] : reads) {
                EXPECT_EQ(read.find("\uFFFD"), std::string::npos) << reader << ": " << read;
                EXPECT_EQ(letters(read), letters(text)) << reader << ": " << read;
            }
        }
    }
}

TEST(TextExtraction, LatinAfterArabicStartsWhereTheShapedWidthEnds)
{
    const float size = 16.0f;
    const auto program = FontFiles::load(FontFiles::dejaVuSans);
    Drawing::FontScriptIterator runs(Core::String(u"\u0633\u0644\u0627\u0645"), false);
    std::int64_t shaped = 0;
    for (const Drawing::ShapedGlyph& glyph : program->shape(runs.next()))
        shaped += glyph.xAdvance;
    // The space after the Arabic word belongs to the Latin run: its width as the file gives it.
    const float space = static_cast<float>(PDFFontResource::scaleToThousand(
                            program->getAdvanceWidth(program->getGlyphIndex(U' ')), program->getMetrics().unitsPerEm))
        / 1000.0f * size;
    const float expected = 30.0f + unitsToPoints(*program, shaped, size) + space;

    const TempPdf file = checkPdf(drawLines(u"DejaVu Sans", size, {{u"\u0633\u0644\u0627\u0645 abc", 30, 60}}));
    const std::vector<Word> words = pdfWords(file);
    const Word* latin = findWord(words, "abc");
    ASSERT_NE(latin, nullptr);
    EXPECT_NEAR(latin->xMin, expected, 0.01);
    EXPECT_NEAR(mupdfCharacterX(file.path(), 'a'), expected, 0.01);
}

TEST(TextExtraction, EveryKindGivesBackItsText)
{
    struct Case {
        const char* name;
        const char16_t* family;
        std::function<void(PDFSettings&)> settings;
        const char16_t* text;
    };
    const auto none = [](PDFSettings&) {};
    const char16_t* european = u"\u00c0 la cr\u00e8me br\u00fbl\u00e9e, \u03b1\u03b2\u03b3 \u0436\u0451\u043b\u0442\u044b\u0439!";
    const Case cases[] = {
        {"composite TrueType", u"DejaVu Sans", none, european},
        {"simple TrueType", u"DejaVu Sans", [](PDFSettings& s) { s.fontMode = 0; }, european},
        {"unembedded TrueType", u"DejaVu Sans", [](PDFSettings& s) { s.embedFonts = false; }, european},
        {"standard 14", u"Times-Roman", none, european},
        {"standard 14 under PDF/A", u"Courier", [](PDFSettings& s) { s.standard = PDFA1b; }, european},
        {"CJK composite", u"IPAGothic", none, u"\u6771\u4eac\u3068\u5927\u962a \u30ab\u30bf\u30ab\u30ca"},
        {"CJK simple", u"IPAGothic", [](PDFSettings& s) { s.fontMode = 0; }, u"\u6771\u4eac\u3068\u5927\u962a"},
        {"CJK unembedded", u"IPAGothic", [](PDFSettings& s) { s.embedFonts = false; }, u"\u6771\u4eac\u3068 ABC"},
        {"compact Type 1 unembedded", u"Nimbus Roman", [](PDFSettings& s) { s.embedFonts = false; }, european},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PDFSettings settings = uncompressed();
        c.settings(settings);
        const std::string pdf = drawLines(c.family, 12, {{c.text, 10, 40}}, settings);
        const TempPdf file = checkPdf(pdf);
        EXPECT_EQ(pdfText(file), Core::String(c.text).toUtf8() + "\n\n\f");
        EXPECT_EQ(mupdfText(file), Core::String(c.text).toUtf8());
        if (pdfJsAvailable()) {
            EXPECT_EQ(pdfJsPageText(file), Core::String(c.text).toUtf8());
        }
        // A font without its program names its glyphs as the glyph list does, never by the program's
        // own names (IPAGothic's "aj264" for A), which no other font knows.
        if (!pdfFonts(file).front().embedded) {
            EXPECT_EQ(pdf.find("/aj"), std::string::npos);
            EXPECT_EQ(pdf.find("/glyph"), std::string::npos);
        }
    }
    // The CJK glyphs by their Unicode names; A by its own.
    const std::string unembedded = drawLines(u"IPAGothic", 12, {{u"\u6771A", 10, 40}}, [] {
        PDFSettings settings = uncompressed();
        settings.embedFonts = false;
        return settings;
    }());
    EXPECT_NE(unembedded.find("/Differences [\n1 /uni6771\n2 /A\n]"), std::string::npos);
}

} // namespace
