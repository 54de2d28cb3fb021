#include "platform/fonts/FreeTypeFontProgram.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <gtest/gtest.h>

#include <ostream>

#include <string_view>

#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "platform/fonts/FontScript.h"
#include "FontFiles.h"

namespace {

using namespace Drawing;

TEST(FreeTypeFontProgram, GlyphLookupGivesOneEntryPerUtf16Unit)
{
    const auto music = FontFiles::load("/usr/share/fonts/truetype/noto/NotoMusic-Regular.ttf");
    const std::int32_t clef = music->getGlyphIndex(U'\U0001D11E');
    ASSERT_GT(clef, 0);
    const std::int32_t space = music->getGlyphIndex(U' ');
    ASSERT_GT(space, 0);

    // G clef (a surrogate pair), a space, a CJK ideograph the font lacks, a lone high surrogate.
    const Core::String text(u"\U0001D11E \u4E00\xD834");
    std::vector<std::int32_t> glyphs;
    music->getCharacterGlyphs(text.view(), glyphs);
    EXPECT_EQ(glyphs, (std::vector<std::int32_t>{clef, -1, space, -1, -1}));
    EXPECT_EQ(music->getGlyphs(FontScript(text), true), glyphs);
    EXPECT_EQ(music->getCharacterOfGlyph(clef), U'\U0001D11E');
}

TEST(FreeTypeFontProgram, DejaVuSansMetricsAndWidths)
{
    const auto font = FontFiles::load(FontFiles::dejaVuSans);
    EXPECT_EQ(font->getFontKind(), FontKind::TrueType);
    EXPECT_EQ(font->getFontType(), FontType::TrueType);
    EXPECT_TRUE(font->isSfntFont());
    EXPECT_FALSE(font->isCIDKeyed());
    EXPECT_FALSE(font->hasFixedCIDMode());
    EXPECT_FALSE(font->isStandard14());

    const std::int32_t a = font->getGlyphIndex(U'A');
    EXPECT_EQ(a, 36);
    EXPECT_EQ(font->getAdvanceWidth(a), 1401);
    EXPECT_EQ(font->getAdvanceWidth(font->getGlyphIndex(U' ')), 651);
    EXPECT_EQ(font->getAdvanceWidth(-1), 0);
    EXPECT_EQ(font->getAdvanceWidth(font->getGlyphCount()), 0);

    const FontMetrics& m = font->getMetrics();
    EXPECT_EQ(m.unitsPerEm, 2048);
    EXPECT_EQ(m.ascent, 1901);
    EXPECT_EQ(m.descent, -483);
    EXPECT_EQ((std::vector<int>{m.xMin, m.yMin, m.xMax, m.yMax}), (std::vector<int>{-2090, -948, 3673, 2524}));
    // OS/2 version 1 has no cap height or x-height: they come from the outlines of H and x.
    EXPECT_EQ(m.capHeight, 1493);
    EXPECT_EQ(m.xHeight, 1120);
    EXPECT_EQ(m.fontName, Core::String(u"DejaVuSans"));
    EXPECT_EQ(font->getPostScriptName(), Core::String(u"DejaVuSans"));
    EXPECT_EQ(m.italicAngle, 0.0f);

    const DescriptorValues d = font->getDescriptorValues();
    EXPECT_EQ(d.flags, FontFlags::nonsymbolic);
    EXPECT_EQ(d.xHeight, 1120 * 1000 / 2048);
    EXPECT_EQ(d.stemV, 95); // estimated from weight class 400

    EXPECT_EQ(font->getGlyphName(a), "A");
    EXPECT_EQ(font->getGlyphName(0), ".notdef");
}

TEST(FreeTypeFontProgram, EveryAdvanceIsFreeTypesOwn)
{
    // TrueType and CFF flavours, monospaced CJK with few long metrics, a Type 1 program.
    for (const std::string& path : {FontFiles::dejaVuSans, FontFiles::notoArabic, FontFiles::ipaGothic, FontFiles::nimbusSansOtf,
                                    FontFiles::nimbusSansT1}) {
        SCOPED_TRACE(path);
        const auto font = FontFiles::load(path);
        const Core::ByteArray& data = font->getFontData();
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        ASSERT_EQ(FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face), 0);
        ASSERT_EQ(font->getGlyphCount(), face->num_glyphs);
        std::vector<FT_Fixed> advances(static_cast<std::size_t>(face->num_glyphs));
        ASSERT_EQ(FT_Get_Advances(face, 0, static_cast<FT_UInt>(face->num_glyphs), FT_LOAD_NO_SCALE, advances.data()), 0);
        int differing = 0;
        for (std::int32_t glyph = 0; glyph < font->getGlyphCount(); ++glyph)
            differing += font->getAdvanceWidth(glyph) != advances[static_cast<std::size_t>(glyph)];
        EXPECT_EQ(differing, 0);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
}

TEST(FreeTypeFontProgram, DescriptorFlagsFollowTheFont)
{
    const auto mono = FontFiles::load("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    EXPECT_EQ(mono->getDescriptorValues().flags, FontFlags::fixedPitch | FontFlags::nonsymbolic);
    const auto oblique = FontFiles::load("/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf");
    EXPECT_LT(oblique->getMetrics().italicAngle, 0.0f);
    EXPECT_EQ(oblique->getDescriptorValues().flags, FontFlags::nonsymbolic | FontFlags::italic);
    EXPECT_EQ(oblique->getMetrics().weightClass, 700);
    const auto serif = FontFiles::load("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
    EXPECT_EQ(serif->getDescriptorValues().flags & FontFlags::serif, FontFlags::serif);
}

struct PermissionCase {
    std::uint16_t fsType;
    bool embeddable;
    bool subsettable;

    friend std::ostream& operator<<(std::ostream& out, const PermissionCase& c) { return out << "fsType " << c.fsType; }
};

class EmbeddingPermission : public testing::TestWithParam<PermissionCase> { };

TEST_P(EmbeddingPermission, FollowsTheOs2Table)
{
    const PermissionCase c = GetParam();
    const Core::ByteArray data = FontFiles::withFsType(FontFiles::read(FontFiles::dejaVuSans), c.fsType);
    const auto font = FontFiles::load(data);
    EXPECT_EQ(font->getEmbeddingFlags(), c.fsType);
    EXPECT_EQ(font->isEmbeddable(), c.embeddable);
    EXPECT_EQ(font->isSubsettable(), c.subsettable);
    const Core::ByteArray subset = font->subset({36}, false);
    // A font that forbids subsetting is embedded whole.
    EXPECT_EQ(subset == font->getFontData(), !c.subsettable);
}

INSTANTIATE_TEST_SUITE_P(FsType, EmbeddingPermission,
    testing::Values(PermissionCase{0x0000, true, true}, // installable
        PermissionCase{0x0002, false, true},            // restricted licence
        PermissionCase{0x0004, true, true},             // preview and print
        PermissionCase{0x0008, true, true},             // editable
        PermissionCase{0x0006, true, true},             // old fonts: least restrictive counts
        PermissionCase{0x0100, true, false},            // no subsetting
        PermissionCase{0x0200, false, true},            // bitmap embedding only
        PermissionCase{0x0302, false, false}));

TEST(FreeTypeFontProgram, OpenTypeCffGivesItsCffTable)
{
    const auto font = FontFiles::load(FontFiles::nimbusSansOtf);
    EXPECT_EQ(font->getFontKind(), FontKind::OpenTypeCFF);
    EXPECT_EQ(font->getFontType(), FontType::CFF);
    EXPECT_TRUE(font->isSfntFont());
    EXPECT_EQ(font->getEmbeddingFlags(), 4);
    EXPECT_TRUE(font->isEmbeddable());

    const Core::ByteArray cff = font->getCFFTable();
    ASSERT_GT(cff.size(), 4u);
    EXPECT_EQ(cff[0], 1); // CFF major version
    EXPECT_EQ(cff, font->getTable(makeTag('C', 'F', 'F', ' ')));

    // The table alone is a bare CFF program with the same glyphs.
    const auto bare = FontFiles::load(cff);
    EXPECT_EQ(bare->getFontKind(), FontKind::OpenTypeCFF);
    EXPECT_FALSE(bare->isSfntFont());
    EXPECT_EQ(bare->getGlyphCount(), font->getGlyphCount());
    EXPECT_EQ(bare->getCFFTable(), cff);
    EXPECT_EQ(font->getGlyphName(font->getGlyphIndex(U'A')), "A");
    EXPECT_EQ(font->getCID(17), 17);
}

TEST(FreeTypeFontProgram, Type1LengthsOfAUrwProgram)
{
    const auto t1 = FontFiles::load(FontFiles::nimbusSansT1, FontFiles::nimbusSansAfm);
    EXPECT_EQ(t1->getFontKind(), FontKind::Type1);
    EXPECT_EQ(t1->getFontType(), FontType::Type1);
    EXPECT_FALSE(t1->isSfntFont());
    // The .pfb of the same program in X11's font folder has segments of these lengths.
    const Type1Lengths lengths{896, 102573, 532};
    EXPECT_EQ(t1->getType1Lengths(), lengths);
    EXPECT_EQ(t1->getType1Length1(), 896);
    EXPECT_EQ(t1->getType1Length2(), 102573);
    EXPECT_EQ(t1->getType1Length3(), 532);
    const Core::ByteArray& data = t1->getFontData();
    ASSERT_EQ(data.size(), 896u + 102573u + 532u);
    EXPECT_EQ(std::string_view(data.view()).substr(890, 6), "eexec\r");
    EXPECT_EQ(data[896 + 102573], '0');
    EXPECT_NE(std::string_view(data.view()).substr(896 + 102573).find("cleartomark"), std::string_view::npos);
    EXPECT_TRUE(t1->getCFFTable().empty());
    EXPECT_EQ(t1->getPostScriptName(), Core::String(u"NimbusSans-Regular"));

    const auto pfb = FontFiles::load(FontFiles::nimbusSansPfb);
    EXPECT_EQ(pfb->getType1Lengths(), lengths);
    EXPECT_EQ(pfb->getFontData().size(), data.size());
    EXPECT_EQ(std::string_view(pfb->getFontData().view()).substr(890, 5), "eexec");
}

TEST(FreeTypeFontProgram, Type1ProgramTakesItsAfmMetrics)
{
    const auto font = FontFiles::load(FontFiles::nimbusSansT1, FontFiles::nimbusSansAfm);
    const std::int32_t a = font->getGlyphIndex(U'A');
    ASSERT_GT(a, 0);
    EXPECT_EQ(font->getAdvanceWidth(a), 667);
    EXPECT_EQ(font->getGlyphName(a), "A");
    EXPECT_EQ(font->getMetrics().unitsPerEm, 1000);
    EXPECT_EQ(font->getMetrics().capHeight, 729);
    EXPECT_EQ(font->getMetrics().xHeight, 524);
    // The AFM's ascender and descender are 0: the letters d and p give them.
    EXPECT_GT(font->getMetrics().ascent, 700);
    EXPECT_LT(font->getMetrics().descent, -150);
    EXPECT_EQ((std::vector<int>{
                  font->getMetrics().xMin, font->getMetrics().yMin, font->getMetrics().xMax, font->getMetrics().yMax}),
        (std::vector<int>{-210, -299, 1032, 1075}));
    EXPECT_EQ(font->getDescriptorValues().xHeight, 524);
    EXPECT_GT(font->getDescriptorValues().stemV, 0);
}

TEST(FreeTypeFontProgram, CollectionFaceBecomesAStandaloneFont)
{
    const Core::ByteArray regular = FontFiles::read(FontFiles::dejaVuSans);
    const Core::ByteArray bold = FontFiles::read(FontFiles::dejaVuSansBold);
    const Core::ByteArray collection = FontFiles::makeCollection({regular, bold});
    EXPECT_EQ(SfntFile::getFaceCount(Bytes(collection.data(), collection.size())), 2);

    const auto face = FontFiles::load(collection, 1);
    EXPECT_EQ(face->getPostScriptName(), Core::String(u"DejaVuSans-Bold"));
    const Core::ByteArray& data = face->getFontData();
    const Bytes extracted(data.data(), data.size());
    ASSERT_TRUE(SfntFile::isSfnt(extracted));
    EXPECT_FALSE(SfntFile::isCollection(extracted));

    // Every table of the face is there with the same bytes; only head's checksum adjustment changes.
    const SfntFile original(Bytes(bold.data(), bold.size()));
    const SfntFile copy(extracted);
    ASSERT_EQ(copy.getTables().size(), original.getTables().size());
    for (const SfntFile::Table& table : original.getTables()) {
        const Bytes a = original.getTable(table.tag);
        const Bytes b = copy.getTable(table.tag);
        ASSERT_EQ(a.size(), b.size());
        const std::size_t skip = table.tag == makeTag('h', 'e', 'a', 'd') ? 8 : a.size();
        EXPECT_TRUE(
            std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(skip, a.size())), b.begin()));
    }
    const auto reopened = FontFiles::load(data);
    EXPECT_EQ(reopened->getGlyphCount(), face->getGlyphCount());
    EXPECT_EQ(reopened->getAdvanceWidth(36), face->getAdvanceWidth(36));

    EXPECT_THROW(FontFiles::load(collection, 2), Core::Exception);
}

TEST(FreeTypeFontProgram, DataThatIsNoFontIsRefused)
{
    const Core::ByteArray font = FontFiles::read(FontFiles::dejaVuSans);
    const std::vector<Core::ByteArray> bad = {
        {}, Core::ByteArray::fromString("not a font at all"),
        Core::ByteArray(font.data(), 12), // a directory header without tables
        Core::ByteArray::fromString("%!PS-AdobeFont-1.0: Broken\n/FontName /Broken def\n"),
        Core::ByteArray({0x80, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x25, 0x21}), // a .pfb segment past the end
    };
    for (const Core::ByteArray& data : bad)
        EXPECT_THROW(FontFiles::load(data), Core::Exception);
    // A face index into a plain font.
    EXPECT_THROW(FontFiles::load(font, 1), Core::Exception);
}

TEST(FreeTypeFontProgram, ProgramsReadersCannotLoadAreRefused)
{
    const Core::ByteArray dejaVu = FontFiles::read(FontFiles::dejaVuSans);
    const Core::ByteArray nimbus = FontFiles::read(FontFiles::nimbusSansOtf);
    const auto put16 = [](std::size_t at, std::uint16_t value) {
        return [at, value](std::uint8_t* table, std::size_t size) {
            ASSERT_LT(at + 1, size);
            table[at] = static_cast<std::uint8_t>(value >> 8);
            table[at + 1] = static_cast<std::uint8_t>(value);
        };
    };
    const auto fill = [](std::uint8_t byte) {
        return [byte](std::uint8_t* table, std::size_t size) { std::fill(table, table + size, byte); };
    };
    const std::uint32_t maxp = makeTag('m', 'a', 'x', 'p'), hhea = makeTag('h', 'h', 'e', 'a');
    const std::uint32_t cmap = makeTag('c', 'm', 'a', 'p'), head = makeTag('h', 'e', 'a', 'd');
    struct Case {
        const char* name;
        Core::ByteArray font;
        const char* reason;
    };
    const Case cases[] = {
        {"hhea zeroed", FontFiles::withTable(dejaVu, hhea, fill(0)), "horizontal header"},
        {"maxp missing", FontFiles::withTableRenamed(dejaVu, maxp, makeTag('m', 'a', 'x', 'q')), "glyph count"},
        {"no glyphs", FontFiles::withTable(dejaVu, maxp, put16(4, 0)), "no glyphs"},
        {"more glyphs than locations", FontFiles::withTable(dejaVu, maxp, put16(4, 0xFFFF)), "loca"},
        {"metrics beyond the glyphs", FontFiles::withTable(dejaVu, hhea, put16(34, 0xFFFF)), "number of metrics"},
        {"cmap of 0xFF bytes", FontFiles::withTable(dejaVu, cmap, fill(0xFF)), "character map"},
        {"cmap subtable past its end", FontFiles::withTable(dejaVu, cmap, put16(8, 0x7FFF)), "character map"},
        {"units per em of 0", FontFiles::withTable(dejaVu, head, put16(18, 0)), "units per em"},
        {"bad glyph index format", FontFiles::withTable(dejaVu, head, put16(50, 7)), "glyph index format"},
        {"CFF hhea zeroed", FontFiles::withTable(nimbus, hhea, fill(0)), "horizontal header"},
        {"CFF2 outlines only",
            FontFiles::withTableRenamed(nimbus, makeTag('C', 'F', 'F', ' '), makeTag('C', 'F', 'F', '2')), "CFF2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            FontFiles::load(c.font);
            ADD_FAILURE() << "the program was taken";
        } catch (const Core::Exception& error) {
            EXPECT_EQ(error.getMessageNumber(), 24073);
            const std::string message = error.getMessage().toUtf8();
            EXPECT_NE(message.find("The font program test data cannot be used: "), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
    }
    // The fonts they were made from load.
    EXPECT_NO_THROW(FontFiles::load(dejaVu));
    EXPECT_NO_THROW(FontFiles::load(nimbus));
}

TEST(FreeTypeFontProgram, CutFontFilesDoNotCrash)
{
    // FreeType, HarfBuzz and the table readers each see a font cut at many places; each cut either
    // loads or is refused with an exception, and everything a loaded one answers stays in bounds.
    Core::Log::setSink([](Core::Log::Level, const Core::String&) {});
    const Core::ByteArray font = FontFiles::read(FontFiles::dejaVuSans);
    const FontScript arabic(Core::String(u"\u0633\u0644\u0627\u0645"), 0, makeTag('A', 'r', 'a', 'b'), true);
    for (std::size_t size = 0; size < font.size(); size += font.size() / 97 + 1) {
        Core::ByteArray cut(font.data(), size);
        try {
            const auto program = FontFiles::load(cut);
            program->getKerningValue(36, 57);
            program->getGlyphName(36);
            program->shape(arabic);
            program->subset({36, 57}, false);
            program->getCFFTable();
        } catch (const Core::Exception&) {
        }
    }
    Core::Log::setSink({});
}

} // namespace
