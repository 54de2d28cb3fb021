#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/ResourceManagerImpl.h"
#include "platform/fonts/FontFiles.h"
#include "resources/FontReadBack.h"
#include "support/Documents.h"
#include "support/Readers.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

// The fonts of the table: a family and, for the URW files, the file registered under it.
struct TestFont {
    const char* name;
    const char16_t* family;
    std::string file;
    // What the font can show: Latin with accents, Greek and Cyrillic, or Japanese.
    const char16_t* text;
};

const char16_t* const europeanText = u"Gr\u00fc\u00dfe \u00e0\u00e9\u00ee\u00f5 \u03a9\u03bc\u03ad\u03b3\u03b1 \u041f\u0440\u0438\u0432\u0435\u0442";

const TestFont& font(int index)
{
    static const TestFont fonts[] = {
        {"DejaVu Sans", u"DejaVu Sans", "", europeanText},
        {"URW OpenType CFF", u"Test Nimbus CFF", FontFiles::nimbusSansOtf, europeanText},
        {"URW Type 1", u"Test Nimbus T1", FontFiles::nimbusSansT1, europeanText},
        {"standard 14", u"Helvetica", "", europeanText},
        {"CJK TrueType", u"IPAGothic", "", u"\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8 ABC"},
    };
    return fonts[index];
}

enum Setting { Default, EmbeddingOff, FontMode0, PDFA };

PDFSettings settingsFor(Setting setting)
{
    PDFSettings settings;
    settings.compressStreams = false;
    if (setting == EmbeddingOff)
        settings.embedFonts = false;
    if (setting == FontMode0)
        settings.fontMode = 0;
    if (setting == PDFA)
        settings.standard = PDFA1b;
    return settings;
}

// One page with one line of the font's text at 14 points.
std::string drawLine(const TestFont& f, const PDFSettings& settings, const char16_t* text = nullptr)
{
    return writeDocument({{400, 100}}, [&](PDFDocument& d, int) {
        if (!f.file.empty())
            d.getResourceManager()->registerFontFile(f.family, Core::String::fromUtf8(f.file));
        d.setFont(makeSmart<Drawing::Font>(f.family, 14.0f));
        d.setStroke(nullptr);
        d.setFill(makeSmart<Drawing::SolidColorBrush>(Drawing::Color::fromRGB(0, 0, 0)));
        d.drawText(text ? text : f.text, 0, 10, 50, 0, false);
    }, settings);
}

// The widths a font dictionary gives, against the advances of its embedded program read with
// FreeType and scaled to 1000 units per em.
void expectWidthsMatchProgram(const std::string& pdf, int fontObject)
{
    const std::string dictionary = objectNumbered(pdf, fontObject);
    const bool composite = dictionary.find("/Subtype /Type0") != std::string::npos;
    const std::string described = composite ? objectNumbered(pdf, referenceOf(dictionary, "DescendantFonts")) : dictionary;
    const std::string descriptor = objectNumbered(pdf, referenceOf(described, "FontDescriptor"));
    int file = referenceOf(descriptor, "FontFile2");
    if (file < 0)
        file = referenceOf(descriptor, "FontFile3");
    if (file < 0)
        file = referenceOf(descriptor, "FontFile");
    ASSERT_GT(file, 0) << descriptor;
    const FreeTypeFace face(streamData(pdf, file));
    ASSERT_TRUE(face.ok()) << "FreeType cannot open the embedded font " << file;

    std::map<long, unsigned> glyphOfCode;
    std::map<long, long> widths;
    if (composite) {
        widths = compositeWidths(described);
        for (const auto& [code, width] : widths)
            glyphOfCode[code] = static_cast<unsigned>(code);
    } else {
        const std::vector<long> list = numbersAfter(dictionary, "/Widths");
        const long first = std::atol(dictionary.c_str() + dictionary.find("/FirstChar ") + 11);
        const std::map<long, std::string> names = differences(objectNumbered(pdf, referenceOf(dictionary, "Encoding")));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const long code = first + static_cast<long>(i);
            widths[code] = list[i];
            ASSERT_TRUE(names.count(code)) << code;
            glyphOfCode[code] = face.glyphOfName(names.at(code));
            EXPECT_NE(glyphOfCode[code], 0u) << "no glyph named " << names.at(code);
        }
    }
    ASSERT_FALSE(widths.empty());
    for (const auto& [code, width] : widths) {
        const long advance = face.advance(glyphOfCode[code]);
        EXPECT_EQ(width, PDFFontResource::scaleToThousand(static_cast<std::int32_t>(advance), face.unitsPerEm()))
            << "code " << code << " glyph " << glyphOfCode[code];
    }
}

struct Row {
    int font;
    Setting setting;
    const char* type;
    bool embedded;
    bool subset;
};

TEST(FontEmbedding, EachKindIsWrittenAsItsSettingsSay)
{
    const Row rows[] = {
        {0, Default, "CID TrueType", true, true},
        {0, EmbeddingOff, "TrueType", false, false},
        {0, FontMode0, "TrueType", true, false},
        {0, PDFA, "CID TrueType", true, true},
        {1, Default, "Type 1C", true, false},
        {1, EmbeddingOff, "Type 1", false, false},
        {1, FontMode0, "Type 1C", true, false},
        {1, PDFA, "Type 1C", true, false},
        // Type 1 programs follow their own setting, which is on by default.
        {2, Default, "Type 1", true, false},
        {2, EmbeddingOff, "Type 1", true, false},
        {2, PDFA, "Type 1", true, false},
        // The standard fonts are built in everywhere but under PDF/A, where the URW program is embedded.
        {3, Default, "Type 1", false, false},
        {3, EmbeddingOff, "Type 1", false, false},
        {3, PDFA, "Type 1", true, false},
        {4, Default, "CID TrueType", true, true},
        {4, EmbeddingOff, "TrueType", false, false},
        {4, PDFA, "CID TrueType", true, true},
    };
    for (const Row& row : rows) {
        const TestFont& f = font(row.font);
        SCOPED_TRACE(std::string(f.name) + ", setting " + std::to_string(row.setting));
        const std::string pdf = drawLine(f, settingsFor(row.setting));
        const TempPdf file = checkPdf(pdf);
        EXPECT_EQ(pdfText(file), Core::String(f.text).toUtf8() + "\n\n\f");
        const std::vector<FontRow> fonts = pdfFonts(file);
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(fonts[0].type, row.type);
        EXPECT_EQ(fonts[0].embedded, row.embedded);
        EXPECT_EQ(fonts[0].subset, row.subset) << fonts[0].name;
        EXPECT_TRUE(fonts[0].unicode);
        if (row.embedded)
            expectWidthsMatchProgram(pdf, fonts[0].objectNumber);
    }
}

TEST(FontEmbedding, SubsetKeepsTheDrawnGlyphsAtTheirIds)
{
    for (const int index : {0, 4}) {
        const TestFont& f = font(index);
        SCOPED_TRACE(f.name);
        const std::string pdf = drawLine(f, settingsFor(Default));
        const int type0 = pdfFonts(checkPdf(pdf))[0].objectNumber;
        const std::string descendant = objectNumbered(pdf, referenceOf(objectNumbered(pdf, type0), "DescendantFonts"));
        const std::string descriptor = objectNumbered(pdf, referenceOf(descendant, "FontDescriptor"));
        const FreeTypeFace subset(streamData(pdf, referenceOf(descriptor, "FontFile2")));
        ASSERT_TRUE(subset.ok());
        const std::string whole = index == 0 ? "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" : FontFiles::ipaGothic;
        const Core::ByteArray original = FontFiles::read(whole);
        const FreeTypeFace program(std::string(original.begin(), original.end()));

        // Every drawn character's glyph keeps its outline under its id; a glyph not drawn is empty.
        for (const char16_t c : std::u16string(f.text)) {
            if (c == u' ')
                continue;
            const unsigned glyph = program.glyphOfCharacter(c);
            ASSERT_NE(glyph, 0u);
            EXPECT_EQ(subset.points(glyph), program.points(glyph)) << "U+" << std::hex << static_cast<int>(c);
            EXPECT_GT(subset.points(glyph), 0);
        }
        const unsigned unused = program.glyphOfCharacter(U'Q');
        EXPECT_GT(program.points(unused), 0);
        EXPECT_EQ(subset.points(unused), 0);
        EXPECT_EQ(compositeWidths(descendant).count(unused), 0u);
    }
}

TEST(FontEmbedding, ManyGlyphsInAOneByteKindSpreadOverResourcesSharingOneFile)
{
    // 300 distinct characters DejaVu Sans has, in lines of 60, in simple TrueType fonts.
    const Core::ByteArray bytes = FontFiles::read("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    const auto program = FontFiles::load(bytes);
    std::u16string all;
    for (char16_t c = 0x100; all.size() < 300 && c < 0x530; ++c)
        if (program->getGlyphIndex(c) >= 0)
            all += c;
    ASSERT_EQ(all.size(), 300u);
    PDFSettings settings = settingsFor(FontMode0);
    const std::string pdf = writeDocument({{700, 300}}, [&](PDFDocument& d, int) {
        d.setFont(makeSmart<Drawing::Font>(u"DejaVu Sans", 9.0f));
        d.setStroke(nullptr);
        for (int line = 0; line < 5; ++line)
            d.drawText(Core::String(all.substr(60 * line, 60)), 0, 10, 30.0f + 40.0f * line, 0, false);
    }, settings);
    const TempPdf file = checkPdf(pdf);
    // Lines this far apart are blocks of their own.
    std::string expected;
    for (int line = 0; line < 5; ++line)
        expected += Core::String(all.substr(60 * line, 60)).toUtf8() + "\n\n";
    EXPECT_EQ(pdfText(file), expected + "\f");

    const std::vector<FontRow> fonts = pdfFonts(file);
    ASSERT_EQ(fonts.size(), 2u);
    std::set<int> files;
    for (const FontRow& row : fonts) {
        EXPECT_EQ(row.type, "TrueType");
        EXPECT_TRUE(row.embedded);
        const std::string dictionary = objectNumbered(pdf, row.objectNumber);
        EXPECT_LE(numbersAfter(dictionary, "/Widths").size(), 255u);
        files.insert(referenceOf(objectNumbered(pdf, referenceOf(dictionary, "FontDescriptor")), "FontFile2"));
        expectWidthsMatchProgram(pdf, row.objectNumber);
    }
    EXPECT_EQ(files.size(), 1u);
    EXPECT_EQ(countOf(pdf, "/Length1 "), 1);
}

TEST(FontEmbedding, OneFaceInFourSizesEmbedsOneProgram)
{
    // Headings, body, captions and footnotes of one face: one font dictionary and one program, each
    // line at its own size.
    const float sizes[] = {18.0f, 11.0f, 9.0f, 7.0f};
    const char16_t* const lines[] = {u"Heading", u"Body text", u"Caption", u"Footnote"};
    for (const int index : {0, 2}) {
        const TestFont& f = font(index);
        SCOPED_TRACE(f.name);
        const std::string pdf = writeDocument({{400, 250}}, [&](PDFDocument& d, int) {
            if (!f.file.empty())
                d.getResourceManager()->registerFontFile(f.family, Core::String::fromUtf8(f.file));
            d.setStroke(nullptr);
            for (int line = 0; line < 4; ++line) {
                d.setFont(makeSmart<Drawing::Font>(f.family, sizes[line]));
                d.drawText(lines[line], 0, 10, 30.0f + 50.0f * line, 0, false);
            }
        }, settingsFor(Default));
        const TempPdf file = checkPdf(pdf);
        const std::vector<FontRow> fonts = pdfFonts(file);
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_TRUE(fonts[0].embedded);
        EXPECT_EQ(countOf(pdf, "/FontDescriptor "), 1);
        for (const float size : sizes)
            EXPECT_EQ(countOf(pdf, " " + std::to_string(static_cast<int>(size)) + " Tf\n"), 1) << size;
        expectWidthsMatchProgram(pdf, fonts[0].objectNumber);

        // The text comes back whole, each word as tall as its own size.
        const std::vector<Word> words = pdfWords(file);
        std::string text;
        for (const Word& word : words)
            text += word.text + " ";
        EXPECT_EQ(text, "Heading Body text Caption Footnote ");
        ASSERT_EQ(words.size(), 5u);
        const double heading = words[0].yMax - words[0].yMin;
        const double footnote = words[4].yMax - words[4].yMin;
        EXPECT_NEAR(heading / footnote, 18.0 / 7.0, 0.05);
    }
}

TEST(FontEmbedding, RestrictedFontIsNeverEmbedded)
{
    // A copy of DejaVu Sans whose OS/2 table says: restricted licence, no embedding.
    const Core::ByteArray locked = FontFiles::withFsType(FontFiles::read("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 2);
    const auto drawLocked = [&](PDFSettings settings, bool& refused) {
        refused = false;
        return writeDocument({{300, 100}}, [&](PDFDocument& d, int) {
            d.getResourceManager()->registerFontData(u"Locked Sans", locked);
            d.setFont(makeSmart<Drawing::Font>(u"Locked Sans", 12.0f));
            d.setStroke(nullptr);
            try {
                d.drawText(u"Locked text", 0, 10, 50, 0, false);
            } catch (const Core::Exception& e) {
                EXPECT_EQ(e.getMessageNumber(), 24009);
                refused = true;
            }
            // The document goes on.
            d.setFont(makeSmart<Drawing::Font>(u"DejaVu Sans", 12.0f));
            d.drawText(u"Other text", 0, 10, 80, 0, false);
        }, settings);
    };
    bool refused = false;
    const TempPdf plain = checkPdf(drawLocked(settingsFor(Default), refused));
    EXPECT_FALSE(refused);
    EXPECT_EQ(pdfText(plain), "Locked text\nOther text\n\n\f");
    const std::vector<FontRow> fonts = pdfFonts(plain);
    ASSERT_EQ(fonts.size(), 2u);
    for (const FontRow& row : fonts) {
        const bool isLocked = row.name.find("Locked") != std::string::npos;
        EXPECT_EQ(row.embedded, !isLocked) << row.name;
        if (isLocked) {
            EXPECT_EQ(row.type, "TrueType");
        }
    }

    for (const int standard : {PDFA1b, PDFX1a}) {
        PDFSettings settings = settingsFor(Default);
        settings.standard = standard;
        const TempPdf file = checkPdf(drawLocked(settings, refused));
        EXPECT_TRUE(refused);
        EXPECT_EQ(pdfText(file), "Other text\n\n\f");
        EXPECT_EQ(pdfFonts(file).size(), 1u);
    }
}

TEST(FontEmbedding, EncryptedDocumentsKeepTheirFontsReadable)
{
    for (const int font : {0, 1, 3}) {
        const TestFont& f = font == 0 ? ::font(0) : ::font(font);
        SCOPED_TRACE(f.name);
        PDFSettings settings = settingsFor(Default);
        settings.compressStreams = true;
        settings.userPassword = u"user";
        settings.ownerPassword = u"owner";
        const TempPdf file = checkPdf(drawLine(f, settings), {.password = {.user = "user"}});
        EXPECT_EQ(pdfText(file, 0, 0, {.password = {.user = "user"}}), Core::String(f.text).toUtf8() + "\n\n\f");
        const std::vector<FontRow> fonts = pdfFonts(file, {.user = "user"});
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_TRUE(fonts[0].unicode);
    }
}

} // namespace

// A program with a broken required table is refused when text first asks for it, not when the
// document ends: the host can go on with another font and the file stays whole.
TEST(FontEmbedding, BrokenProgramIsRefusedWhenTheFontIsResolved)
{
    const Core::ByteArray broken = FontFiles::withTable(FontFiles::read(FontFiles::dejaVuSans),
        Drawing::makeTag('h', 'h', 'e', 'a'), [](std::uint8_t* table, std::size_t size) { std::fill(table, table + size, 0); });
    int refusal = 0;
    const TempPdf pdf = checkPdf(writeDocument({{300, 100}}, [&](PDFDocument& d, int) {
        d.getResourceManager()->registerFontData(u"Broken Sans", broken);
        d.setFont(makeSmart<Drawing::Font>(u"Broken Sans", 12.0f));
        d.setStroke(nullptr);
        try {
            d.drawText(u"Lost text", 0, 10, 50, 0, false);
        } catch (const Core::Exception& e) {
            refusal = e.getMessageNumber();
        }
        d.setFont(makeSmart<Drawing::Font>(u"DejaVu Sans", 12.0f));
        d.drawText(u"Other text", 0, 10, 80, 0, false);
    }));
    EXPECT_EQ(refusal, 24073);
    EXPECT_EQ(pdfText(pdf), "Other text\n\n\f");
}

// Cut and bit-flipped copies of a TrueType program: each is refused when its text is drawn, or its text
// is embedded into a file that every reader opens without a word.
TEST(FontEmbedding, CorruptProgramsAreRefusedOrReadable)
{
    const Core::ByteArray font = FontFiles::read(FontFiles::dejaVuSans);
    const Drawing::SfntFile file(Drawing::Bytes(font.data(), font.size()));
    std::vector<Core::ByteArray> corrupted;
    for (std::size_t cut = 1; cut < font.size(); cut += font.size() / 30)
        corrupted.emplace_back(font.data(), cut);
    // Flips through the directory and at a few places in every table.
    std::vector<std::size_t> spots;
    for (std::size_t at = 0; at < 12 + 16 * file.getTables().size(); at += 3)
        spots.push_back(at);
    for (const Drawing::SfntFile::Table& table : file.getTables())
        for (std::size_t at = 0; at < table.length; at += std::max<std::size_t>(1, table.length / 8))
            spots.push_back(table.offset + at);
    for (const std::size_t at : spots) {
        Core::ByteArray flipped = font;
        flipped[at] ^= static_cast<std::uint8_t>(0x80u >> (at % 8));
        corrupted.push_back(std::move(flipped));
    }

    int drawn = 0;
    const TempPdf pdf = checkPdf(writeDocument({{300, 100}}, [&](PDFDocument& d, int) {
        d.setStroke(nullptr);
        for (std::size_t i = 0; i < corrupted.size(); ++i) {
            const Core::String family = Core::String::fromUtf8("Corrupt " + std::to_string(i));
            d.getResourceManager()->registerFontData(family, corrupted[i]);
            d.setFont(makeSmart<Drawing::Font>(family, 6.0f));
            try {
                d.drawText(u"Ab", 0, 5.0f + static_cast<float>(i % 40) * 7, 10.0f + static_cast<float>(i / 40) * 8, 0,
                    false);
                ++drawn;
            } catch (const Core::Exception& e) {
                EXPECT_FALSE(e.getMessage().empty());
            }
        }
    }));
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, static_cast<int>(corrupted.size()));
}
