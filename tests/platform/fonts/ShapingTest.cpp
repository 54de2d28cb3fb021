#include <gtest/gtest.h>

#include <numeric>

#include "platform/fonts/FakeFontProgram.h"
#include "platform/fonts/FontScriptIterator.h"
#include "platform/fonts/FreeTypeFontProgram.h"
#include "FontFiles.h"

namespace {

using namespace Drawing;

FontScript onlyRun(const std::u16string& text)
{
    FontScriptIterator runs(Core::String(text), false);
    EXPECT_TRUE(runs.hasMore());
    FontScript run = runs.next();
    EXPECT_FALSE(runs.hasMore()) << "the text should be one run";
    return run;
}

std::vector<std::int32_t> clustersOf(const std::vector<ShapedGlyph>& glyphs)
{
    std::vector<std::int32_t> clusters;
    for (const ShapedGlyph& glyph : glyphs)
        clusters.push_back(glyph.cluster);
    return clusters;
}

TEST(Shaping, ArabicComesOutRightToLeftInJoiningForms)
{
    const auto font = FontFiles::load(FontFiles::notoArabic);
    const std::u16string salam = u"\u0633\u0644\u0627\u0645"; // seen lam alef meem
    const FontScript run = onlyRun(salam);
    ASSERT_TRUE(run.isRTL());
    ASSERT_TRUE(font->isComplexScript(run));

    const std::vector<ShapedGlyph>& shaped = font->shape(run);
    // Lam and alef join into one ligature: three glyphs, the last character's first.
    ASSERT_EQ(shaped.size(), 3u);
    EXPECT_EQ(clustersOf(shaped), (std::vector<std::int32_t>{3, 1, 0}));
    // Seen takes its initial form, which no character maps to.
    const std::int32_t initialSeen = shaped[2].glyphId;
    EXPECT_NE(initialSeen, font->getGlyphIndex(U'\u0633'));
    EXPECT_EQ(font->getCharForGlyph(run, initialSeen), u'\u0633');
    EXPECT_EQ(font->getCharForGlyph(run, shaped[1].glyphId), u'\u0644');

    // The glyph list runs from the rightmost glyph: for Arabic, reading order.
    const std::vector<std::int32_t> glyphs = font->getGlyphs(run, false);
    EXPECT_EQ(glyphs, (std::vector<std::int32_t>{shaped[2].glyphId, shaped[1].glyphId, shaped[0].glyphId}));
    // With characterGlyphs the cmap glyphs, one per character, in logical order.
    EXPECT_EQ(font->getGlyphs(run, true),
        (std::vector<std::int32_t>{font->getGlyphIndex(U'\u0633'), font->getGlyphIndex(U'\u0644'),
            font->getGlyphIndex(U'\u0627'), font->getGlyphIndex(U'\u0645')}));
    EXPECT_EQ(font->getGlyphPositions(run, glyphs).size(), glyphs.size());

    // Asked again, the same shaping (cached, not shaped anew).
    EXPECT_EQ(&font->shape(run), &shaped);
}

TEST(Shaping, HebrewGlyphListIsInReadingOrder)
{
    const auto font = FontFiles::load(FontFiles::notoHebrew);
    const FontScript shalom = onlyRun(u"\u05E9\u05DC\u05D5\u05DD");
    ASSERT_TRUE(shalom.isRTL());
    ASSERT_TRUE(font->isComplexScript(shalom));
    EXPECT_EQ(clustersOf(font->shape(shalom)), (std::vector<std::int32_t>{3, 2, 1, 0}));
    // Without ligatures, rightmost first is the characters' own order.
    EXPECT_EQ(font->getGlyphs(shalom, false), font->getGlyphs(shalom, true));
}

TEST(Shaping, DevanagariConjunctIsOneCluster)
{
    const auto font = FontFiles::load(FontFiles::lohitDevanagari);
    const FontScript kssa = onlyRun(u"\u0915\u094D\u0937"); // ka virama ssa
    ASSERT_FALSE(kssa.isRTL());
    ASSERT_TRUE(font->isComplexScript(kssa));
    const std::vector<ShapedGlyph>& conjunct = font->shape(kssa);
    ASSERT_EQ(conjunct.size(), 1u);
    EXPECT_EQ(conjunct[0].cluster, 0);
    EXPECT_NE(conjunct[0].glyphId, font->getGlyphIndex(U'\u0915'));
    EXPECT_EQ(font->getCharForGlyph(kssa, conjunct[0].glyphId), u'\u0915');

    // The vowel sign i stands before its consonant: glyphs in visual order, one cluster.
    const FontScript ki = onlyRun(u"\u0915\u093F");
    const std::vector<ShapedGlyph>& shaped = font->shape(ki);
    ASSERT_EQ(shaped.size(), 2u);
    EXPECT_EQ(shaped[0].glyphId, font->getGlyphIndex(U'\u093F'));
    EXPECT_EQ(shaped[1].glyphId, font->getGlyphIndex(U'\u0915'));
    EXPECT_EQ(clustersOf(shaped), (std::vector<std::int32_t>{0, 0}));
    // The glyph list runs from the rightmost glyph.
    EXPECT_EQ(font->getGlyphs(ki, false), (std::vector<std::int32_t>{shaped[1].glyphId, shaped[0].glyphId}));
}

TEST(Shaping, PositionsPlaceMarksOnTheirBases)
{
    const auto font = FontFiles::load(FontFiles::notoArabic);
    // Beh with kasra, seen with sukun, meem: the marks have no advance and sit on their letters.
    const FontScript run = onlyRun(u"\u0628\u0650\u0633\u0652\u0645");
    const std::vector<ShapedGlyph>& shaped = font->shape(run);
    ASSERT_EQ(shaped.size(), 5u);
    EXPECT_EQ(clustersOf(shaped), (std::vector<std::int32_t>{4, 2, 2, 0, 0}));

    const std::vector<std::int32_t> glyphs = font->getGlyphs(run, false);
    const std::vector<GlyphPosition> positions = font->getGlyphPositions(run, glyphs);
    ASSERT_EQ(positions.size(), 5u);
    // Rightmost first: beh, kasra, seen, sukun, meem.
    for (std::size_t i = 0; i < 5; ++i) {
        const ShapedGlyph& g = shaped[4 - i];
        EXPECT_EQ(glyphs[i], g.glyphId);
        if (i == 1 || i == 3) {
            EXPECT_EQ(g.xAdvance, 0);
            EXPECT_EQ(positions[i], (GlyphPosition{0, g.xOffset, g.yOffset}));
            EXPECT_NE(g.yOffset, 0);
        } else {
            EXPECT_EQ(g.xAdvance, font->getAdvanceWidth(g.glyphId));
            EXPECT_EQ(positions[i], (GlyphPosition{0, 0, 0}));
        }
    }

    // Latin is no complex script: positions are all plain.
    const auto latin = FontFiles::load(FontFiles::dejaVuSans);
    const FontScript word = onlyRun(u"AV");
    EXPECT_FALSE(latin->isComplexScript(word));
    EXPECT_EQ(latin->getGlyphPositions(word, latin->getGlyphs(word, false)),
        (std::vector<GlyphPosition>{{0, 0, 0}, {0, 0, 0}}));
}

TEST(Shaping, AdvancesTheShaperChangesBelongToTheGlyph)
{
    // A fake run whose shaper kerned the first glyph and zeroed an unplaced mark's advance.
    const auto fake = makeSmart<FakeFontProgram>();
    fake->setComplexScript(true);
    fake->setGlyph(U'a', 1, 500);
    fake->setGlyph(U'b', 2, 600);
    fake->setGlyph(U'\u0301', 3, 100);
    const Core::String text(u"ab\u0301");
    fake->setShapedRun(text, {{1, 0, 450, 0, 0, 0}, {2, 1, 600, 0, 0, 0}, {3, 2, 0, 0, 0, 0}});
    const FontScript run(text);
    EXPECT_EQ(fake->getGlyphs(run, false), (std::vector<std::int32_t>{3, 2, 1}));
    EXPECT_EQ(fake->getGlyphPositions(run, fake->getGlyphs(run, false)),
        (std::vector<GlyphPosition>{{1, -100, 0}, {0, 0, 0}, {1, -50, 0}}));
}

TEST(Shaping, MissingCharactersShapeToMinusOne)
{
    const auto font = FontFiles::load(FontFiles::notoArabic);
    const FontScript run(Core::String(u"\u0633\u4E00"), 0, makeTag('A', 'r', 'a', 'b'), true);
    const std::vector<std::int32_t> glyphs = font->getGlyphs(run, false);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_GT(glyphs[0], 0);
    EXPECT_EQ(glyphs[1], -1);
}

TEST(Shaping, MeasureStringAddsAdvancesKerningAndShaping)
{
    const auto font = FontFiles::load(FontFiles::dejaVuSans);
    const SizeF size = font->measureString(Core::String(u"AV"), 20.0f);
    EXPECT_FLOAT_EQ(size.width, (1401.0f + 1401.0f - 131.0f) * 20.0f / 2048.0f);
    EXPECT_FLOAT_EQ(size.height, (1901.0f + 483.0f) * 20.0f / 2048.0f);
    EXPECT_EQ(font->measureString(Core::String(), 12.0f).width, 0.0f);

    const auto arabic = FontFiles::load(FontFiles::notoArabic);
    const std::u16string salam = u"\u0633\u0644\u0627\u0645";
    const std::vector<ShapedGlyph>& shaped = arabic->shape(onlyRun(salam));
    const std::int32_t advance = std::accumulate(
        shaped.begin(), shaped.end(), 0, [](std::int32_t sum, const ShapedGlyph& g) { return sum + g.xAdvance; });
    const float unitsPerEm = static_cast<float>(arabic->getMetrics().unitsPerEm);
    EXPECT_FLOAT_EQ(
        arabic->measureString(Core::String(salam), 10.0f).width, static_cast<float>(advance) * 10.0f / unitsPerEm);
}

TEST(Shaping, Type1ProgramsShapeNothing)
{
    const auto font = FontFiles::load(FontFiles::nimbusSansT1);
    const FontScript run = onlyRun(u"\u0633\u0644");
    EXPECT_FALSE(font->isComplexScript(run));
    EXPECT_EQ(font->getGlyphs(run, false), (std::vector<std::int32_t>{-1, -1}));
}

} // namespace
