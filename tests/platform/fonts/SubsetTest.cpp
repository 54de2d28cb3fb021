#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include "platform/fonts/FreeTypeFontProgram.h"
#include "FontFiles.h"

namespace {

using namespace Drawing;

// Opens font bytes with FreeType on their own, as a PDF reader would see an embedded subset.
class Reopened {
public:
    explicit Reopened(const Core::ByteArray& data)
    {
        EXPECT_EQ(FT_Init_FreeType(&library_), 0);
        ok_ = FT_New_Memory_Face(library_, data.data(), static_cast<FT_Long>(data.size()), 0, &face_) == 0;
    }
    ~Reopened()
    {
        if (ok_)
            FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    bool ok() const { return ok_; }
    long glyphCount() const { return face_->num_glyphs; }
    // Outline points of a glyph; 0 for an emptied glyph.
    int points(std::int32_t glyph) const
    {
        if (FT_Load_Glyph(face_, static_cast<FT_UInt>(glyph), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
            return -1;
        return face_->glyph->outline.n_points;
    }
    bool hasTable(std::uint32_t tag) const
    {
        FT_ULong length = 0;
        return FT_Load_Sfnt_Table(face_, tag, 0, nullptr, &length) == 0;
    }
    FT_UInt glyphOf(char32_t character) const { return FT_Get_Char_Index(face_, character); }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    bool ok_ = false;
};

TEST(Subset, TrueTypeKeepsTheUsedGlyphsUnderTheirIds)
{
    const auto font = FontFiles::load(FontFiles::dejaVuSans);
    const std::int32_t a = font->getGlyphIndex(U'A');
    const std::int32_t v = font->getGlyphIndex(U'V');
    const std::int32_t b = font->getGlyphIndex(U'B');
    const Core::ByteArray subset = font->subset({a, v}, false);
    ASSERT_FALSE(subset.empty());
    EXPECT_LT(subset.size(), font->getFontData().size() / 4);

    const Reopened reopened(subset);
    ASSERT_TRUE(reopened.ok());
    // Ids are kept, so the font runs up to the highest used glyph.
    EXPECT_EQ(reopened.glyphCount(), v + 1);
    EXPECT_GT(reopened.points(a), 0);
    EXPECT_GT(reopened.points(v), 0);
    EXPECT_EQ(reopened.points(b), 0);
    // Glyph 0 was not asked for: it stays without outline.
    EXPECT_EQ(reopened.points(0), 0);
    EXPECT_EQ(reopened.glyphOf(U'A'), static_cast<FT_UInt>(a));
    EXPECT_EQ(reopened.glyphOf(U'B'), 0u);
    EXPECT_FALSE(reopened.hasTable(makeTag('G', 'S', 'U', 'B')));
    EXPECT_FALSE(reopened.hasTable(makeTag('G', 'P', 'O', 'S')));
    EXPECT_FALSE(reopened.hasTable(makeTag('G', 'D', 'E', 'F')));
    EXPECT_TRUE(reopened.hasTable(makeTag('f', 'p', 'g', 'm'))); // hinting stays
    EXPECT_TRUE(font->subset({a}, true).empty());                // no CFF table in a TrueType font
}

TEST(Subset, NotdefKeepsItsOutlineWhenUsed)
{
    const auto font = FontFiles::load(FontFiles::dejaVuSans);
    const Reopened reopened(font->subset({0, 36}, false));
    ASSERT_TRUE(reopened.ok());
    EXPECT_GT(reopened.points(0), 0);
}

TEST(Subset, CffFontGivesItsSubsetCffTable)
{
    const auto font = FontFiles::load(FontFiles::nimbusSansOtf);
    const std::int32_t a = font->getGlyphIndex(U'A');
    const std::int32_t z = font->getGlyphIndex(U'z');
    const std::int32_t b = font->getGlyphIndex(U'B');
    ASSERT_GT(z, b);

    const Core::ByteArray sfnt = font->subset({a, z}, false);
    const Core::ByteArray cff = font->subset({a, z}, true);
    ASSERT_FALSE(cff.empty());
    EXPECT_EQ(cff[0], 1);
    EXPECT_LT(cff.size(), font->getCFFTable().size() / 4);
    for (const Core::ByteArray* data : {&sfnt, &cff}) {
        const Reopened reopened(*data);
        ASSERT_TRUE(reopened.ok());
        EXPECT_EQ(reopened.glyphCount(), z + 1);
        EXPECT_GT(reopened.points(a), 0);
        EXPECT_GT(reopened.points(z), 0);
        EXPECT_EQ(reopened.points(b), 0);
    }
}

TEST(Subset, Type1ProgramIsGivenWhole)
{
    const auto font = FontFiles::load(FontFiles::nimbusSansT1);
    EXPECT_EQ(font->subset({36}, false), font->getFontData());
    EXPECT_TRUE(font->subset({36}, true).empty());
}

TEST(Subset, GlyphIdsOutsideTheFontAreIgnored)
{
    const auto font = FontFiles::load(FontFiles::dejaVuSans);
    const Reopened reopened(font->subset({-1, 36, font->getGlyphCount() + 5}, false));
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(reopened.glyphCount(), 37);
}

} // namespace
