#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fonts/FreeTypeFontProgram.h"
#include "FontFiles.h"
#include "support/Process.h"
#include "support/TempPdf.h"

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
    // The glyph as a reader rasterises it (hinted, 40 pixels an em): its bitmap and advance.
    std::string rendering(std::int32_t glyph) const
    {
        if (FT_Set_Pixel_Sizes(face_, 0, 40) != 0 || FT_Load_Glyph(face_, static_cast<FT_UInt>(glyph), FT_LOAD_RENDER) != 0)
            return "unloadable";
        const FT_Bitmap& bitmap = face_->glyph->bitmap;
        std::string out = std::to_string(face_->glyph->advance.x) + " " + std::to_string(bitmap.width) + "x"
            + std::to_string(bitmap.rows) + ":";
        for (unsigned row = 0; row < bitmap.rows; ++row)
            out.append(reinterpret_cast<const char*>(bitmap.buffer) + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, bitmap.width);
        return out;
    }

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

TEST(Subset, CjkSubsetKeepsOnlyWhatReadersUse)
{
    // 1,000 ideographs spread over the font, with half-width Latin and kana among them.
    const auto font = FontFiles::load(FontFiles::ipaGothic);
    std::vector<std::int32_t> glyphs = {font->getGlyphIndex(U'A'), font->getGlyphIndex(U'\u3042')};
    for (char32_t c = 0x4E00; glyphs.size() < 1002 && c < 0x9FA0; c += 9)
        if (font->getGlyphIndex(c) > 0)
            glyphs.push_back(font->getGlyphIndex(c));
    ASSERT_EQ(glyphs.size(), 1002u);
    const Core::ByteArray subset = font->subset(glyphs, false);

    // Long metrics only as far as the advances differ, post without glyph names, no device metrics.
    const SfntFile file(std::span<const std::uint8_t>(subset.data(), subset.size()));
    ASSERT_TRUE(file.isValid());
    const Reopened reopened(subset);
    ASSERT_TRUE(reopened.ok());
    const auto glyphCount = static_cast<std::size_t>(reopened.glyphCount());
    EXPECT_GT(glyphCount, 10000u);
    EXPECT_LT(file.getTable(makeTag('h', 'm', 't', 'x')).size(), 3 * glyphCount);
    EXPECT_LT(file.getTable(makeTag('v', 'm', 't', 'x')).size(), 3 * glyphCount);
    EXPECT_EQ(file.getTable(makeTag('p', 'o', 's', 't')).size(), 32u);
    EXPECT_FALSE(file.hasTable(makeTag('h', 'd', 'm', 'x')));

    // Every kept glyph renders as in the whole font.
    const Reopened whole(font->getFontData());
    ASSERT_TRUE(whole.ok());
    for (const std::int32_t glyph : glyphs)
        ASSERT_EQ(reopened.rendering(glyph), whole.rendering(glyph)) << "glyph " << glyph;

    // An independent parser reads every table and writes the font back.
    const drawpdf::test::TempPdf saved(subset);
    const std::string script = "import io, sys\n"
                               "from fontTools.ttLib import TTFont\n"
                               "f = TTFont(sys.argv[1])\n"
                               "for tag in f.keys():\n"
                               "    f[tag]\n"
                               "f.save(io.BytesIO())\n"
                               "print(f['post'].formatType, f['maxp'].numGlyphs, f['hhea'].numberOfHMetrics < 1000)\n";
    const drawpdf::test::ProcessResult parsed = drawpdf::test::runProcess({"/usr/bin/python3", "-c", script, saved.path()});
    ASSERT_TRUE(parsed.succeeded()) << parsed.describe();
    EXPECT_EQ(parsed.out, "3.0 " + std::to_string(glyphCount) + " True\n");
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
