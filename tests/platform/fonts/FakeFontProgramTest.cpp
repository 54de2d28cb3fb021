#include "platform/fonts/FakeFontProgram.h"

#include <gtest/gtest.h>

#include "platform/fonts/FontScriptIterator.h"
#include "platform/fonts/SfntFile.h"

namespace {

using namespace Drawing;

TEST(FakeFontProgram, AnswersWhatWasSet)
{
    const auto fake = makeSmart<FakeFontProgram>();
    fake->metrics().unitsPerEm = 2048;
    fake->setGlyph(U'A', 3, 1638, "A");
    fake->setGlyph(U'B', 5, 1400);
    fake->setGlyph(U'\U0001F600', 9, 2048);
    fake->setKerning(3, 5, -130);
    fake->setEmbeddingFlags(EmbeddingFlags::restrictedLicense);
    fake->setDescriptorValues({34, 80, 500});

    EXPECT_EQ(fake->getMetrics().unitsPerEm, 2048);
    EXPECT_EQ(fake->getGlyphCount(), 10);
    EXPECT_EQ(fake->getGlyphs(FontScript(Core::String(u"AB\U0001F600C")), true),
        (std::vector<std::int32_t>{3, 5, 9, -1, -1}));
    EXPECT_EQ(fake->getAdvanceWidth(3), 1638);
    EXPECT_EQ(fake->getAdvanceWidth(4), 0);
    EXPECT_EQ(fake->getKerning(3, 5, false), (KerningRecord{1, -130, 0}));
    EXPECT_FALSE(fake->isEmbeddable());
    EXPECT_EQ(fake->getDescriptorValues(), (DescriptorValues{34, 80, 500}));
    // Names as set, else the AGL name of the glyph's character, else "glyphN".
    EXPECT_EQ(fake->getGlyphName(3), "A");
    EXPECT_EQ(fake->getGlyphName(5), "B");
    EXPECT_EQ(fake->getGlyphName(9), "u1F600");
    EXPECT_EQ(fake->getGlyphName(7), "glyph7");
    EXPECT_EQ(fake->getCharForGlyph(FontScript(Core::String(u"AB")), 5), u'B');
    EXPECT_EQ(fake->getFontType(), FontType::TrueType);
    EXPECT_EQ(fake->getEmbeddableProgram(), SmartPtr<FontProgram>(fake));
}

TEST(FakeFontProgram, TablesMakeAnSfntWhoseTablesCanBeRead)
{
    const auto fake = makeSmart<FakeFontProgram>();
    fake->setFontKind(FontKind::OpenTypeCFF);
    fake->setTable(makeTag('C', 'F', 'F', ' '), Core::ByteArray{1, 0, 4, 1, 9, 9, 9});
    fake->setTable(makeTag('h', 'e', 'a', 'd'), Core::ByteArray(54));
    EXPECT_EQ(fake->getFontType(), FontType::CFF);
    EXPECT_EQ(fake->getCFFTable(), (Core::ByteArray{1, 0, 4, 1, 9, 9, 9}));
    const SfntFile file(Bytes(fake->getFontData().data(), fake->getFontData().size()));
    ASSERT_TRUE(file.isValid());
    EXPECT_EQ(file.getVersion(), SfntFile::cffVersion);
    EXPECT_EQ(file.getTables().size(), 2u);

    // subset records what it was asked for.
    EXPECT_EQ(fake->subset({1, 4}, true), fake->getCFFTable());
    fake->setSubsetResult(Core::ByteArray{7});
    EXPECT_EQ(fake->subset({2}, false), (Core::ByteArray{7}));
    EXPECT_EQ(fake->getSubsetRequests(), (std::vector<std::vector<std::int32_t>>{{1, 4}, {2}}));
}

TEST(FakeFontProgram, DamagedTableDataGivesNoTable)
{
    const auto fake = makeSmart<FakeFontProgram>();
    // Directories whose records point past the data, or that are cut short.
    const std::vector<Core::ByteArray> damaged = {
        {0x4F, 0x54, 0x54, 0x4F, 0x00, 0x01},                   // cut header
        {0x4F, 0x54, 0x54, 0x4F, 0x00, 0x40, 0, 0, 0, 0, 0, 0}, // 64 records, none there
        {0x4F, 0x54, 0x54, 0x4F, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 'C', 'F', 'F', ' ', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xF0,
            0, 0, 0, 16}, // offset past the end
        {0x4F, 0x54, 0x54, 0x4F, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 'C', 'F', 'F', ' ', 0, 0, 0, 0, 0, 0, 0, 28, 0xFF, 0xFF,
            0xFF, 0xFF},                                          // length past the end
        {'t', 't', 'c', 'f', 0, 1, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}, // collection, no offsets
    };
    for (const Core::ByteArray& data : damaged) {
        fake->setFontData(data);
        EXPECT_TRUE(fake->getCFFTable().empty());
        EXPECT_TRUE(fake->getTable(makeTag('O', 'S', '/', '2')).empty());
        EXPECT_TRUE(SfntFile::extractFace(Bytes(data.data(), data.size()), 1).empty());
    }
    EXPECT_EQ(SfntFile::getFaceCount(Bytes(damaged[4].data(), damaged[4].size())), 0);
}

TEST(FakeFontProgram, ShapesOneGlyphPerCharacterUnlessTold)
{
    const auto fake = makeSmart<FakeFontProgram>();
    fake->setGlyph(U'\u05D0', 1, 600);
    fake->setGlyph(U'\u05D1', 2, 700);
    FontScriptIterator runs(Core::String(u"\u05D0\u05D1"), false);
    const FontScript run = runs.next();
    ASSERT_TRUE(run.isRTL());
    EXPECT_TRUE(fake->isComplexScript(run));
    EXPECT_EQ(fake->shape(run), (std::vector<ShapedGlyph>{{2, 1, 700, 0, 0, 0}, {1, 0, 600, 0, 0, 0}}));
    EXPECT_EQ(fake->getGlyphs(run, false), (std::vector<std::int32_t>{1, 2}));
    fake->setComplexScript(false);
    EXPECT_FALSE(fake->isComplexScript(run));
}

} // namespace
