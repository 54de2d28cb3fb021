#include "platform/fonts/OpenTypeKerning.h"

#include <gtest/gtest.h>

#include <ostream>
#include <hb.h>

#include "platform/fonts/FakeFontProgram.h"
#include "FontFiles.h"

namespace {

using namespace Drawing;

// What HarfBuzz makes of a pair's kerning: the first glyph's advance with the "kern" feature on
// minus the advance with it off.
std::int32_t shapedKerning(const Core::ByteArray& font, const char* pair)
{
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(font.data()), static_cast<unsigned>(font.size()),
        HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* hbFont = hb_font_create(face);
    auto advance = [&](const char* feature) {
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf8(buffer, pair, -1, 0, -1);
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
        hb_feature_t f;
        hb_feature_from_string(feature, -1, &f);
        hb_shape(hbFont, buffer, &f, 1);
        unsigned count = 0;
        const std::int32_t value = hb_buffer_get_glyph_positions(buffer, &count)[0].x_advance;
        hb_buffer_destroy(buffer);
        return value;
    };
    const std::int32_t kerning = advance("kern") - advance("-kern");
    hb_font_destroy(hbFont);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return kerning;
}

// GPOS tables built by hand, big-endian, offsets from the start of each table.
using Table = std::vector<std::uint8_t>;

void put(Table& t, std::uint16_t v)
{
    t.push_back(static_cast<std::uint8_t>(v >> 8));
    t.push_back(static_cast<std::uint8_t>(v));
}

// Signed values go in as their two's complement.
void putAll(Table& t, std::initializer_list<int> values)
{
    for (const int v : values)
        put(t, static_cast<std::uint16_t>(v));
}

void put32(Table& t, std::uint32_t v)
{
    put(t, static_cast<std::uint16_t>(v >> 16));
    put(t, static_cast<std::uint16_t>(v));
}

void append(Table& t, const Table& more)
{
    t.insert(t.end(), more.begin(), more.end());
}

// Pair adjustment format 1: one pair, the first glyph's XAdvance.
Table pairFormat1(std::uint16_t first, std::uint16_t second, std::int16_t value)
{
    Table t;
    putAll(t, {1, 18, 0x0004, 0, 1, 12}); // format, coverage, formats, set count, set offset
    putAll(t, {1, second, value}); // the pair set
    putAll(t, {1, 1, first}); // coverage format 1
    return t;
}

// Pair adjustment format 2: glyphs 10 and 11 are class 1; glyph 20 is class 1, 21 class 2.
Table pairFormat2()
{
    Table t;
    putAll(t, {2, 28, 0x0004, 0, 36, 46, 2, 3}); // format, coverage, formats, class defs, counts
    putAll(t, {0, 0, 0, 0, -30, -40});
    putAll(t, {1, 2, 10, 11}); // coverage format 1
    putAll(t, {2, 1, 10, 11, 1}); // class definition format 2
    putAll(t, {1, 20, 2, 1, 2}); // class definition format 1
    return t;
}

Table lookup(std::uint16_t type, const std::vector<Table>& subtables)
{
    Table t;
    put(t, type);
    put(t, 0);
    put(t, static_cast<std::uint16_t>(subtables.size()));
    std::size_t offset = 6 + 2 * subtables.size();
    for (const Table& subtable : subtables) {
        put(t, static_cast<std::uint16_t>(offset));
        offset += subtable.size();
    }
    for (const Table& subtable : subtables)
        append(t, subtable);
    return t;
}

Table extension(const Table& pairSubtable)
{
    Table t;
    put(t, 1);
    put(t, 2);
    put32(t, 8);
    append(t, pairSubtable);
    return t;
}

// GPOS with every lookup behind the "kern" feature.
Table gposOf(const std::vector<Table>& lookups)
{
    Table lookupList;
    put(lookupList, static_cast<std::uint16_t>(lookups.size()));
    std::size_t offset = 2 + 2 * lookups.size();
    for (const Table& l : lookups) {
        put(lookupList, static_cast<std::uint16_t>(offset));
        offset += l.size();
    }
    for (const Table& l : lookups)
        append(lookupList, l);

    Table featureList;
    put(featureList, 1);
    for (char c : {'k', 'e', 'r', 'n'})
        featureList.push_back(static_cast<std::uint8_t>(c));
    put(featureList, 8);
    put(featureList, 0);
    put(featureList, static_cast<std::uint16_t>(lookups.size()));
    for (std::size_t i = 0; i < lookups.size(); ++i)
        put(featureList, static_cast<std::uint16_t>(i));

    Table gpos;
    putAll(gpos, {1, 0, 10, 12, static_cast<int>(12 + featureList.size())});
    put(gpos, 0); // an empty script list
    append(gpos, featureList);
    append(gpos, lookupList);
    return gpos;
}

TEST(Kerning, GposPairFormatsAndLookupOrder)
{
    const Table gpos = gposOf({lookup(2, {pairFormat1(10, 20, -50), pairFormat2()}),
                               lookup(9, {extension(pairFormat1(10, 20, 5))})});
    const OpenTypeKerning kerning({}, Bytes(gpos.data(), gpos.size()));
    ASSERT_TRUE(kerning.hasGposKerning());
    // The first subtable that applies ends its lookup; the next lookup adds its own value.
    EXPECT_EQ(kerning.getGposValue(10, 20), -50 + 5);
    // Format 1 covers glyph 10 but has no pair with 21: the class subtable applies.
    EXPECT_EQ(kerning.getGposValue(10, 21), -40);
    EXPECT_EQ(kerning.getGposValue(11, 20), -30);
    // Class 0 pairs and uncovered glyphs.
    EXPECT_EQ(kerning.getGposValue(11, 22), 0);
    EXPECT_EQ(kerning.getGposValue(12, 20), 0);

    // Every cut of the table stays inside it.
    for (std::size_t size = 0; size < gpos.size(); ++size) {
        const OpenTypeKerning cut({}, Bytes(gpos.data(), size));
        cut.getValue(10, 20);
        cut.getValue(11, 21);
    }
}

TEST(Kerning, DejaVuSansKernTable)
{
    const Core::ByteArray data = FontFiles::read(FontFiles::dejaVuSans);
    const SfntFile file(Bytes(data.data(), data.size()));
    const OpenTypeKerning tables(file.getTable(makeTag('k', 'e', 'r', 'n')), {});
    ASSERT_TRUE(tables.hasKernTable());
    EXPECT_EQ(tables.getKernTableValue(36, 57), -131); // A V
    EXPECT_EQ(tables.getKernTableValue(57, 36), -131); // V A
    EXPECT_EQ(tables.getKernTableValue(36, 36), 57);   // A A spreads
    EXPECT_EQ(tables.getKernTableValue(3, 36), 0);     // space A

    const auto font = FontFiles::load(data);
    const std::int32_t a = font->getGlyphIndex(U'A');
    const std::int32_t v = font->getGlyphIndex(U'V');
    EXPECT_EQ(font->getKerning(a, v, false), (KerningRecord{1, -131, 0}));
    EXPECT_EQ(font->getKerning(a, v, false).x, shapedKerning(data, "AV"));
    EXPECT_EQ(font->getKerning(font->getGlyphIndex(U' '), a, false), (KerningRecord{0, 0, 0}));
    // A mark after a letter never kerns, nor does a glyph the font lacks.
    EXPECT_EQ(font->getKerning(a, v, true), (KerningRecord{0, 0, 0}));
    EXPECT_EQ(font->getKerning(-1, v, false), (KerningRecord{0, 0, 0}));
}

struct GposCase {
    std::string file;
    const char* pair;

    friend std::ostream& operator<<(std::ostream& out, const GposCase& c)
    {
        return out << c.file.substr(c.file.rfind('/') + 1) << " " << c.pair;
    }
};

class GposKerning : public testing::TestWithParam<GposCase> { };

TEST_P(GposKerning, MatchesTheShaper)
{
    const Core::ByteArray data = FontFiles::read(GetParam().file);
    const SfntFile file(Bytes(data.data(), data.size()));
    const OpenTypeKerning tables({}, file.getTable(makeTag('G', 'P', 'O', 'S')));
    ASSERT_TRUE(tables.hasGposKerning());

    const auto font = FontFiles::load(data);
    const char* pair = GetParam().pair;
    const std::int32_t left = font->getGlyphIndex(static_cast<char32_t>(pair[0]));
    const std::int32_t right = font->getGlyphIndex(static_cast<char32_t>(pair[1]));
    const std::int32_t expected = shapedKerning(data, pair);
    EXPECT_NE(expected, 0);
    EXPECT_EQ(tables.getGposValue(static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(right)), expected);
    EXPECT_EQ(font->getKerningValue(left, right), expected);
    // Asked again, the cached value.
    EXPECT_EQ(font->getKerningValue(left, right), expected);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GposKerning,
    testing::Values(GposCase{FontFiles::notoSans, "AV"}, GposCase{FontFiles::notoSans, "To"},
        GposCase{FontFiles::nimbusSansOtf, "AV"}, GposCase{FontFiles::nimbusSansOtf, "Te"}));

TEST(Kerning, Type1ProgramKernsFromItsAfm)
{
    const auto font = FontFiles::load(FontFiles::nimbusSansT1, FontFiles::nimbusSansAfm);
    const std::int32_t a = font->getGlyphIndex(U'A');
    const std::int32_t v = font->getGlyphIndex(U'V');
    EXPECT_EQ(font->getKerning(a, v, false), (KerningRecord{1, -71, 0})); // KPX A V -71
    EXPECT_EQ(font->getKerningValue(v, v), 0);
    // Without its AFM a Type 1 program has no kerning.
    EXPECT_EQ(FontFiles::load(FontFiles::nimbusSansT1)->getKerningValue(a, v), 0);
}

TEST(Kerning, DamagedTablesGiveNoKerning)
{
    // Offsets and counts that point past the end of the tables: the readers stop at the end.
    const std::vector<Core::ByteArray> kernTables = {
        {0, 0, 0, 1, 0, 0, 0xFF, 0xFF, 0, 1, 0xFF, 0xFF},             // a subtable with 65535 pairs, none there
        {0, 0, 0, 5, 0, 0, 0, 2, 0, 1},                               // five subtables of length 2
        {0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, // Apple header with a huge count
    };
    for (const Core::ByteArray& table : kernTables) {
        const OpenTypeKerning kerning(Bytes(table.data(), table.size()), {});
        EXPECT_EQ(kerning.getValue(1, 2), 0);
    }
    // GPOS whose feature list names "kern" but points its lookup list past the end.
    const Core::ByteArray gpos
        = {0, 1, 0, 0, 0, 10, 0, 10, 0xFF, 0xF0, 0, 1, 'k', 'e', 'r', 'n', 0, 6, 0, 0, 0, 1, 0, 0};
    const OpenTypeKerning kerning({}, Bytes(gpos.data(), gpos.size()));
    EXPECT_EQ(kerning.getValue(1, 2), 0);

    // Every cut of a real GPOS table parses without reading outside it.
    const Core::ByteArray data = FontFiles::read(FontFiles::notoSans);
    const Bytes full = SfntFile(Bytes(data.data(), data.size())).getTable(makeTag('G', 'P', 'O', 'S'));
    for (std::size_t size = 0; size < full.size(); size += full.size() / 251 + 1) {
        std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
        const OpenTypeKerning partial({}, Bytes(cut.data(), cut.size()));
        for (std::uint16_t left = 30; left < 60; ++left)
            partial.getValue(left, 57);
    }
}

TEST(Kerning, FakeProgramKernsAsSet)
{
    const auto fake = makeSmart<FakeFontProgram>();
    fake->setKerning(3, 4, -130);
    EXPECT_EQ(fake->getKerning(3, 4, false), (KerningRecord{1, -130, 0}));
    EXPECT_EQ(fake->getKerning(4, 3, false), (KerningRecord{0, 0, 0}));
    EXPECT_EQ(fake->getKerning(3, 4, true), (KerningRecord{0, 0, 0}));
    EXPECT_EQ(fake->getKerningLookups(), 2u);
}

} // namespace
