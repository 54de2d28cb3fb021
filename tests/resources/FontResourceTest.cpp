#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "drawpdf/core/Exception.h"
#include "resources/FontFixture.h"
#include "resources/PDFFontDescriptor.h"
#include "resources/PDFTextGlyphs.h"
#include "support/Readers.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::FakeFontProgram;
using Drawing::FontKind;

// --- Kinds

struct KindCase {
    const char* name;
    std::function<void(FakeFontProgram&)> program;
    std::function<void(PDFSettings&)> settings;
    FontResourceKind kind;
};

TEST(FontResource, KindFollowsProgramSettingsAndStandard)
{
    const auto none = [](auto&) {};
    const KindCase cases[] = {
        {"TrueType, default settings", none, none, FontResourceKind::Type0TrueType},
        {"TrueType, embedding off", none, [](PDFSettings& s) { s.embedFonts = false; }, FontResourceKind::TrueType},
        {"TrueType, font mode 0", none, [](PDFSettings& s) { s.fontMode = 0; }, FontResourceKind::TrueType},
        {"TrueType, font mode 0 under PDF/A", none, [](PDFSettings& s) { s.fontMode = 0; s.standard = PDFA1b; },
         FontResourceKind::Type0TrueType},
        {"TrueType, embedding off under PDF/A", none, [](PDFSettings& s) { s.embedFonts = false; s.standard = PDFA1b; },
         FontResourceKind::Type0TrueType},
        {"TrueType, embedding off under PDF/X", none, [](PDFSettings& s) { s.embedFonts = false; s.standard = PDFX1a; },
         FontResourceKind::Type0TrueType},
        {"restricted TrueType is never composite", [](FakeFontProgram& p) { p.setEmbeddingFlags(2); }, none,
         FontResourceKind::TrueType},
        {"TrueType whose program fixes simple mode", [](FakeFontProgram& p) { p.setFixedCIDMode(true); }, none,
         FontResourceKind::TrueType},
        {"embeddable Type 1", [](FakeFontProgram& p) { p.setFontKind(FontKind::Type1); p.setSfnt(false); }, none,
         FontResourceKind::Type1},
        {"standard-14 program",
         [](FakeFontProgram& p) {
             p.setFontKind(FontKind::Type1);
             p.setSfnt(false);
             p.setStandard14(true);
             p.metrics().fontName = u"Helvetica";
         },
         none, FontResourceKind::Type1Standard},
        {"restricted Type 1 with a standard name in any case",
         [](FakeFontProgram& p) {
             p.setFontKind(FontKind::Type1);
             p.setEmbeddingFlags(2);
             p.metrics().fontName = u"hELVETICA-bold";
         },
         none, FontResourceKind::Type1Standard},
        {"restricted Type 1 with another name",
         [](FakeFontProgram& p) {
             p.setFontKind(FontKind::Type1);
             p.setEmbeddingFlags(2);
             p.metrics().fontName = u"Helvetica-Narrow";
         },
         none, FontResourceKind::Type1},
        {"name-keyed CFF", [](FakeFontProgram& p) { p.setFontKind(FontKind::OpenTypeCFF); }, none, FontResourceKind::Type1C},
        {"CID-keyed CFF", [](FakeFontProgram& p) { p.setFontKind(FontKind::CIDKeyedCFF); }, none, FontResourceKind::Type0CFF},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        PDFSettings settings = uncompressed();
        c.settings(settings);
        FontDocument doc(settings);
        auto program = fakeLatin();
        c.program(*program);
        const auto font = doc.addFont(program);
        EXPECT_EQ(doc.manager(font)->getFontResource(u"AB")->getKind(), c.kind);
    }
}

TEST(FontResource, RestrictedFontIsRefusedUnderPDFAAndPDFXBeforeItTakesANumber)
{
    for (const int standard : {PDFA1b, PDFA1a, PDFX1a}) {
        SCOPED_TRACE(standard);
        FontDocument doc(uncompressed(standard));
        auto program = fakeLatin();
        program->setEmbeddingFlags(Drawing::EmbeddingFlags::restrictedLicense);
        const auto font = doc.addFont(program, u"Locked Sans");
        const int numbered = doc.trailer->getLastObjectNumber();
        try {
            doc.manager(font)->getFontResource(u"AB");
            ADD_FAILURE() << "no exception";
        } catch (const Core::Exception& e) {
            EXPECT_EQ(e.getMessageNumber(), 24009);
            EXPECT_NE(e.getMessage().toUtf8().find("Locked Sans"), std::string::npos) << e.getMessage().toUtf8();
        }
        EXPECT_EQ(doc.trailer->getLastObjectNumber(), numbered);
        EXPECT_TRUE(doc.manager(font)->getResources().empty());
    }
    // Bitmap-only fonts cannot be embedded either; plain PDF accepts them unembedded.
    FontDocument plain;
    auto bitmap = fakeLatin();
    bitmap->setEmbeddingFlags(Drawing::EmbeddingFlags::bitmapOnly);
    EXPECT_EQ(plain.manager(plain.addFont(bitmap))->getFontResource(u"A")->getKind(), FontResourceKind::TrueType);
}

// --- Collection and codes

TEST(FontResource, SimpleCodesRunInOrderOfFirstUse)
{
    PDFSettings settings = uncompressed();
    settings.fontMode = 0;
    FontDocument doc(settings);
    const auto font = doc.addFont(fakeLatin());
    const auto manager = doc.manager(font);
    const auto first = manager->getFontResource(u"ABA");
    EXPECT_EQ(first->getCharCode(1), 1);
    EXPECT_EQ(first->getCharCode(2), 2);
    const auto second = manager->getFontResource(u"BE");
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(first->getCharCode(2), 2);
    EXPECT_EQ(first->getCharCode(5), 3);
    // A glyph never collected has no code, and asking gives it none.
    EXPECT_EQ(first->getCharCode(26), 0);
    EXPECT_EQ(manager->getFontResource(u"Z")->getCharCode(26), 4);
    // Characters the program lacks are neither recorded nor counted.
    manager->getFontResource(u"a\u00e9");
    EXPECT_EQ(first->getGlyphCount(), 4u);
}

TEST(FontResource, CompositeCodesAreGlyphIdsOrCIDs)
{
    FontDocument doc;
    const auto trueType = doc.manager(doc.addFont(fakeLatin(), u"TT"))->getFontResource(u"BA");
    EXPECT_TRUE(trueType->isCIDFont());
    EXPECT_EQ(trueType->getCharCode(1), 1);
    EXPECT_EQ(trueType->getCharCode(2), 2);

    auto cid = fakeLatin(FontKind::CIDKeyedCFF);
    cid->setCID(1, 1001);
    cid->setCID(2, 1002);
    const auto cff = doc.manager(doc.addFont(cid, u"CID"))->getFontResource(u"AB");
    EXPECT_EQ(cff->getKind(), FontResourceKind::Type0CFF);
    EXPECT_EQ(cff->getCharCode(1), 1001);
    EXPECT_EQ(cff->getCharCode(2), 1002);
}

TEST(FontResource, SimpleFontsHoldAtMost255CodesAndSpreadLargerTexts)
{
    auto program = makeSmart<FakeFontProgram>();
    program->setFontKind(FontKind::Type1);
    program->setSfnt(false);
    std::u16string text;
    for (int i = 0; i < 300; ++i) {
        program->setGlyph(static_cast<char32_t>(0x4E00 + i), i + 1, 1000);
        text += static_cast<char16_t>(0x4E00 + i);
    }
    FontDocument doc;
    const auto font = doc.addFont(program);
    const auto manager = doc.manager(font);

    // 250 glyphs fit; 5 more fit, a sixth does not and goes to a new resource that starts at 1.
    manager->getFontResource(Core::String(text.substr(0, 250)));
    EXPECT_EQ(manager->getFontResource(Core::String(text.substr(250, 5)))->getName(), Core::String(u"F1_0"));
    const auto next = manager->getFontResource(Core::String(text.substr(255, 6)));
    EXPECT_EQ(next->getName(), Core::String(u"F1_1"));
    EXPECT_EQ(next->getCharCode(256), 1);

    // A text of 300 new glyphs fills the last resource and goes on in a new one; glyphs another
    // resource holds are drawn from there.
    FontDocument fresh;
    const auto spread = fresh.manager(fresh.addFont(program));
    PDFTextGlyphs glyphs(*program, Core::String(text), false);
    spread->collectGlyphs(glyphs);
    ASSERT_EQ(spread->getResources().size(), 2u);
    EXPECT_EQ(spread->getResources()[0]->getGlyphCount(), 255u);
    EXPECT_EQ(spread->getResources()[1]->getGlyphCount(), 45u);
    for (const PDFGlyph& glyph : glyphs.getRuns().front().glyphs) {
        EXPECT_EQ(glyph.resource, glyph.glyph <= 255 ? 0u : 1u);
        EXPECT_GE(glyph.code, 1);
        EXPECT_LE(glyph.code, 255);
    }
    PDFTextGlyphs again(*program, Core::String(text.substr(0, 10) + text.substr(290)), false);
    spread->collectGlyphs(again);
    EXPECT_EQ(spread->getResources().size(), 2u);
}

TEST(FontResource, ResourceNamesSeparatePrefixAndIndex)
{
    auto program = makeSmart<FakeFontProgram>();
    program->setFontKind(FontKind::Type1);
    program->setSfnt(false);
    std::u16string text;
    for (int i = 0; i < 255 * 10 + 1; ++i) {
        program->setGlyph(static_cast<char32_t>(0x4E00 + i), i + 1, 1000);
        text += static_cast<char16_t>(0x4E00 + i);
    }
    FontDocument doc;
    std::vector<SmartPtr<Drawing::Font>> fonts;
    std::vector<std::u16string> families;
    for (int i = 0; i < 11; ++i)
        families.push_back(u"Fake" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
    for (const std::u16string& family : families)
        fonts.push_back(doc.addFont(program, family.c_str()));
    // Managers are named in key order of registration: the first is F1, the eleventh F11.
    const auto first = doc.manager(fonts[0]);
    const auto eleventh = doc.manager(fonts[10]);
    ASSERT_EQ(first->getName(), Core::String(u"F1"));
    ASSERT_EQ(eleventh->getName(), Core::String(u"F11"));
    PDFTextGlyphs glyphs(*program, Core::String(text), false);
    first->collectGlyphs(glyphs);
    eleventh->getFontResource(u"\u4E00");
    ASSERT_EQ(first->getResources().size(), 11u);
    EXPECT_EQ(first->getResources()[10]->getName(), Core::String(u"F1_10"));
    EXPECT_EQ(eleventh->getResources()[0]->getName(), Core::String(u"F11_0"));
}

// --- Numbers and names

TEST(FontResource, ScalesToThousandUnitsTruncatingTowardZero)
{
    struct Case {
        std::int32_t value;
        std::int32_t unitsPerEm;
        std::int32_t scaled;
    };
    for (const Case& c : {Case{1638, 2048, 799}, Case{-434, 2048, -211}, Case{-2048, 2048, -1000}, Case{1401, 2048, 684},
                          Case{-131, 2048, -63}, Case{-130, 2048, -63}, Case{500, 1000, 500}, Case{777, 0, 777},
                          Case{std::numeric_limits<std::int32_t>::max(), 1000, std::numeric_limits<std::int32_t>::max()}}) {
        EXPECT_EQ(PDFFontResource::scaleToThousand(c.value, c.unitsPerEm), c.scaled) << c.value << " / " << c.unitsPerEm;
    }
}

TEST(FontResource, BaseFontNamesAreEscapedNames)
{
    struct Case {
        const char16_t* family;
        int weight;
        Drawing::FontStyle style;
        const char* name;
    };
    const Case cases[] = {
        {u"Times New Roman", 700, Drawing::FontStyle::Italic, "Times#20New#20Roman,Bold,Italic"},
        {u"DejaVu Sans", 400, Drawing::FontStyle::Normal, "DejaVu#20Sans"},
        {u"Caf\u00e9", 400, Drawing::FontStyle::Normal, "Caf#C3#A9"},
        {u"A(b)/c#d", 600, Drawing::FontStyle::Oblique, "A#28b#29#2Fc#23d,Bold"},
        {u"Arial ####42", 400, Drawing::FontStyle::Normal, "Arial"},
        {u"X####", 400, Drawing::FontStyle::Normal, "X#23#23#23#23"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PDFFontResource::getBaseFontName(makeSmart<Drawing::Font>(c.family, 10.0f, c.weight, c.style)), c.name);
}

TEST(FontResource, StandardNamesMatchInAnyCase)
{
    for (const char16_t* name : {u"Courier", u"courier-boldoblique", u"HELVETICA", u"Times-Roman", u"Symbol", u"zapfdingbats"})
        EXPECT_TRUE(PDFFontResource::isStandard14Font(name)) << Core::String(name).toUtf8();
    for (const char16_t* name : {u"Times", u"Arial", u"Helvetica-Narrow", u""})
        EXPECT_FALSE(PDFFontResource::isStandard14Font(name)) << Core::String(name).toUtf8();
}

// --- Written objects

TEST(FontResource, DescriptorWithoutProgramValues)
{
    FontDocument doc;
    auto program = fakeLatin();
    program->metrics().unitsPerEm = 2048;
    program->metrics().ascent = 1638;
    program->metrics().descent = -434;
    program->metrics().xMin = -2048;
    program->metrics().capHeight = 1456;
    program->metrics().italicAngle = -11.6f;
    const auto resource = doc.manager(doc.addFont(program))->getFontResource(u"A");
    const SmartPtr<PDFFontDescriptor> descriptor = resource->getDescriptor();
    ASSERT_TRUE(descriptor);
    // The descriptor is numbered right after its font.
    EXPECT_EQ(descriptor->getObjectNumber(), resource->getObjectNumber() + 1);
    const std::string pdf = doc.finish();
    EXPECT_EQ(objectNumbered(pdf, descriptor->getObjectNumber()),
              std::to_string(descriptor->getObjectNumber())
                  + " 0 obj\n<<\n/Type /FontDescriptor\n/FontName /Fake\n/FontBBox  [-1000 -97 488 390]\n/Flags 34\n"
                    "/CapHeight 710\n/Ascent 799\n/Descent -211\n/ItalicAngle -12\n/StemV 0\n>>\nendobj\n");

    FontDocument given;
    auto valued = fakeLatin();
    valued->setDescriptorValues({Drawing::FontFlags::nonsymbolic | Drawing::FontFlags::fixedPitch, 80, 520});
    const auto withValues = given.manager(given.addFont(valued))->getFontResource(u"A");
    const std::string text = objectNumbered(given.finish(), withValues->getDescriptor()->getObjectNumber());
    EXPECT_NE(text.find("/Flags 33\n"), std::string::npos) << text;
    EXPECT_NE(text.find("/StemV 80\n/XHeight 520\n"), std::string::npos) << text;
}

TEST(FontResource, CompositeFontObjects)
{
    for (const bool pdfa : {false, true}) {
        SCOPED_TRACE(pdfa ? "PDF/A" : "plain");
        FontDocument doc(uncompressed(pdfa ? PDFA1b : PlainPDF));
        auto program = fakeLatin();
        program->setFontData(Core::ByteArray::fromString("fake font program"));
        program->setSubsetResult(Core::ByteArray::fromString("fake subset"));
        const auto font = doc.addFont(program, u"Fake Sans");
        const auto resource = doc.manager(font)->getFontResource(u"ACD");
        const std::string pdf = doc.finish();

        // The subset holds exactly the collected glyphs, ascending.
        ASSERT_EQ(program->getSubsetRequests().size(), 1u);
        EXPECT_EQ(program->getSubsetRequests()[0], (std::vector<std::int32_t>{1, 3, 4}));
        const std::string type0 = objectNumbered(pdf, resource->getObjectNumber());
        const std::size_t at = type0.find("/BaseFont /");
        ASSERT_NE(at, std::string::npos) << type0;
        const std::string tag = type0.substr(at + 11, 7);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_TRUE(tag[i] >= 'A' && tag[i] <= 'Z') << tag;
        EXPECT_EQ(tag[6], '+');
        EXPECT_NE(type0.find("/Subtype /Type0\n/BaseFont /" + tag + "Fake#20Sans\n/Encoding /Identity-H\n/DescendantFonts [ "),
                  std::string::npos) << type0;

        const std::size_t descendantAt = pdf.find("/Subtype /CIDFontType2\n");
        ASSERT_NE(descendantAt, std::string::npos);
        const std::string descendant = pdf.substr(descendantAt, pdf.find("endobj", descendantAt) - descendantAt);
        EXPECT_NE(descendant.find("/BaseFont /" + tag + "Fake#20Sans\n"), std::string::npos) << descendant;
        EXPECT_NE(descendant.find("/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >>\n"),
                  std::string::npos) << descendant;
        EXPECT_NE(descendant.find("/DW 0\n/W [1[500]3[520 530]]\n"), std::string::npos) << descendant;
        EXPECT_EQ(descendant.find("/CIDToGIDMap /Identity\r") != std::string::npos, pdfa) << descendant;

        const std::string descriptor = objectNumbered(pdf, resource->getDescriptor()->getObjectNumber());
        EXPECT_NE(descriptor.find("/FontName /" + tag + "Fake#20Sans\n"), std::string::npos) << descriptor;
        EXPECT_NE(descriptor.find("/FontFile2 "), std::string::npos) << descriptor;
        EXPECT_EQ(descriptor.find("/CIDSet ") != std::string::npos, pdfa) << descriptor;
        EXPECT_EQ(countOf(pdf, "fake subset"), 1);
        EXPECT_EQ(countOf(pdf, "fake font program"), 0);
    }
}

TEST(FontResource, CIDSetIsABitmapOfThePresentCIDs)
{
    FontDocument doc(uncompressed(PDFA1b));
    const auto resource = doc.manager(doc.addFont(fakeLatin()))->getFontResource(u"AI");
    // CIDs 0, 1 and 9: bits 7 and 6 of byte 0, bit 6 of byte 1.
    EXPECT_EQ(resource->buildCIDSet(), (Core::ByteArray{0xC0, 0x40}));
    FontDocument none(uncompressed(PDFA1b));
    EXPECT_EQ(none.manager(none.addFont(fakeLatin()))->getFontResource(u"")->buildCIDSet(), (Core::ByteArray{0x80}));
}

TEST(FontResource, SubsetTagsDependOnTheGlyphsAndComeOnlyWithAnEmbeddedSubset)
{
    const auto tagOf = [](const char16_t* text, const std::function<void(PDFSettings&, FakeFontProgram&)>& change) {
        PDFSettings settings = uncompressed();
        auto program = fakeLatin();
        program->setFontData(Core::ByteArray::fromString("program"));
        change(settings, *program);
        FontDocument doc(settings);
        const auto resource = doc.manager(doc.addFont(program, u"Fake"))->getFontResource(text);
        const std::string type0 = objectNumbered(doc.finish(), resource->getObjectNumber());
        const std::size_t at = type0.find("/BaseFont /") + 11;
        return type0.substr(at, type0.find('\n', at) - at);
    };
    const auto none = [](PDFSettings&, FakeFontProgram&) {};
    const std::string ab = tagOf(u"AB", none);
    EXPECT_EQ(ab.size(), 11u) << ab;
    EXPECT_EQ(tagOf(u"BA", none), ab);
    EXPECT_NE(tagOf(u"ABC", none), ab);
    EXPECT_EQ(tagOf(u"AB", [](PDFSettings& s, FakeFontProgram&) { s.omitSubsetTag = true; }), "Fake");
    // Nothing embedded, nothing subset: a program that forbids subsetting is embedded whole.
    EXPECT_EQ(tagOf(u"AB", [](PDFSettings&, FakeFontProgram& p) { p.setFontData({}); }), "Fake");
    EXPECT_EQ(tagOf(u"AB", [](PDFSettings&, FakeFontProgram& p) { p.setEmbeddingFlags(Drawing::EmbeddingFlags::noSubsetting); }),
              "Fake");
}

TEST(FontResource, ToUnicodeMapsGlyphsToWholeClustersInBlocksOf100)
{
    auto program = makeSmart<FakeFontProgram>();
    std::u16string text;
    for (int i = 0; i < 250; ++i) {
        program->setGlyph(static_cast<char32_t>(0x100 + i), i + 1, 600);
        text += static_cast<char16_t>(0x100 + i);
    }
    program->setGlyph(U'\U0001F600', 300, 1000);
    text += u"\U0001F600";
    FontDocument doc;
    const auto resource = doc.manager(doc.addFont(program))->getFontResource(Core::String(text));
    const std::string cmap = resource->buildToUnicodeCMap();
    EXPECT_EQ(countOf(cmap, "100 beginbfchar\n"), 2);
    EXPECT_EQ(countOf(cmap, "51 beginbfchar\n"), 1);
    EXPECT_EQ(countOf(cmap, "endbfchar\n"), 3);
    EXPECT_NE(cmap.find("<0001> <0100>\n"), std::string::npos);
    EXPECT_NE(cmap.find("<012C> <D83DDE00>\n"), std::string::npos);
    EXPECT_EQ(cmap.substr(0, cmap.find("100 beginbfchar")),
              "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo<</Registry (Adobe)\n"
              "/Ordering (UCS)\n/Supplement 0\n>> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
              "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
    EXPECT_EQ(cmap.substr(cmap.rfind("endbfchar\n")),
              "endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");

    // A ligature glyph stands for its characters; in a right-to-left run they are kept in visual
    // order, as readers place one glyph's characters before they reverse the line.
    EXPECT_EQ(PDFFontResource::reverseCharacters(u"a\U0001F600b"), u"b\U0001F600a");
    FontDocument simple;
    auto fake = fakeLatin(FontKind::Type1);
    const auto ligature = simple.manager(simple.addFont(fake))->getFontResource(u"A");
    ligature->addGlyph(20, u"fi");
    ligature->addGlyph(21, u"\u0644\u0627", true);
    const std::string map = ligature->buildToUnicodeCMap();
    EXPECT_NE(map.find("<00> <FF>\n"), std::string::npos);
    EXPECT_NE(map.find("3 beginbfchar\n<01> <0041>\n<02> <00660069>\n<03> <06270644>\nendbfchar\n"), std::string::npos) << map;
}

TEST(FontResource, SimpleFontObjects)
{
    struct Case {
        const char* name;
        FontKind kind;
        bool standard;
        const char* subtype;
        const char* fontFileKey; // null: no descriptor
    };
    const Case cases[] = {
        {"TrueType", FontKind::TrueType, false, "/Subtype /TrueType\n", "/FontFile2 "},
        {"Type 1", FontKind::Type1, false, "/Subtype /Type1\n", "/FontFile "},
        {"standard 14", FontKind::Type1, true, "/Subtype /Type1\n", nullptr},
        {"compact", FontKind::OpenTypeCFF, false, "/Subtype /Type1\n", "/FontFile3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PDFSettings settings = uncompressed();
        settings.fontMode = 0;
        FontDocument doc(settings);
        auto program = fakeLatin(c.kind);
        program->setGlyphName(1, "A");
        program->setGlyphName(2, "B(x)");
        if (c.kind == FontKind::OpenTypeCFF)
            program->setTable(Drawing::makeTag('C', 'F', 'F', ' '), Core::ByteArray::fromString("compact table"));
        else
            program->setFontData(Core::ByteArray::fromString("whole program"));
        if (c.kind == FontKind::Type1)
            program->setType1Lengths({4, 5, 4});
        if (c.standard) {
            program->setStandard14(true);
            program->metrics().fontName = u"Helvetica-Bold";
        }
        const auto resource = doc.manager(doc.addFont(program, u"Fake Serif"))->getFontResource(u"BAB");
        const int numbered = doc.trailer->getLastObjectNumber();
        // A standard font's descriptor is never written, so it takes no number.
        EXPECT_EQ(numbered, resource->getObjectNumber() + (c.fontFileKey ? 1 : 0));
        const std::string pdf = doc.finish();
        const std::string font = objectNumbered(pdf, resource->getObjectNumber());
        EXPECT_NE(font.find(std::string("/Type /Font\n") + c.subtype), std::string::npos) << font;
        EXPECT_NE(font.find(c.standard ? "/BaseFont /Helvetica-Bold\n" : "/BaseFont /Fake#20Serif\n"), std::string::npos) << font;
        EXPECT_NE(font.find("/FirstChar 1\n/LastChar 2\n/Widths [510 500 ]\n"), std::string::npos) << font;
        EXPECT_NE(font.find("/ToUnicode "), std::string::npos) << font;
        EXPECT_EQ(font.find("/FontDescriptor ") != std::string::npos, c.fontFileKey != nullptr) << font;
        EXPECT_NE(pdf.find("/Type /Encoding\n/Differences [\n1 /B#28x#29\n2 /A\n]\n"), std::string::npos);
        if (c.fontFileKey) {
            const std::string descriptor = objectNumbered(pdf, resource->getDescriptor()->getObjectNumber());
            EXPECT_NE(descriptor.find(c.fontFileKey), std::string::npos) << descriptor;
        }
        EXPECT_EQ(countOf(pdf, "whole program") + countOf(pdf, "compact table"), c.standard ? 0 : 1);
        if (c.kind == FontKind::Type1 && !c.standard) {
            EXPECT_NE(pdf.find("/Length1 4\n/Length2 5\n/Length3 4\n"), std::string::npos);
        }
    }
}

TEST(FontResource, LaterSimpleResourcesShareTheFontFile)
{
    auto program = makeSmart<FakeFontProgram>();
    program->setFontKind(FontKind::Type1);
    program->setSfnt(false);
    program->setFontData(Core::ByteArray::fromString("one program"));
    std::u16string text;
    for (int i = 0; i < 300; ++i) {
        program->setGlyph(static_cast<char32_t>(0x4E00 + i), i + 1, 1000);
        text += static_cast<char16_t>(0x4E00 + i);
    }
    FontDocument doc;
    const auto manager = doc.manager(doc.addFont(program));
    PDFTextGlyphs glyphs(*program, Core::String(text), false);
    manager->collectGlyphs(glyphs);
    const std::string pdf = doc.finish();
    EXPECT_EQ(countOf(pdf, "one program"), 1);
    ASSERT_EQ(manager->getResources().size(), 2u);
    const std::string first = objectNumbered(pdf, manager->getResources()[0]->getDescriptor()->getObjectNumber());
    const std::string second = objectNumbered(pdf, manager->getResources()[1]->getDescriptor()->getObjectNumber());
    const std::string reference = "/FontFile " + std::to_string(manager->getFontFileObjectNumber()) + " 0 R\n";
    EXPECT_NE(first.find(reference), std::string::npos) << first;
    EXPECT_NE(second.find(reference), std::string::npos) << second;
    EXPECT_NE(objectNumbered(pdf, manager->getResources()[1]->getObjectNumber()).find("/LastChar 45\n"), std::string::npos);
}

TEST(FontResource, CIDKeyedCompactFontEmbedsTheSubsetsTableUnderItsCIDs)
{
    FontDocument doc;
    auto program = fakeLatin(FontKind::CIDKeyedCFF);
    program->setCID(1, 7001);
    program->setCID(3, 7003);
    program->setSubsetResult(Core::ByteArray::fromString("subset CFF table"));
    const auto resource = doc.manager(doc.addFont(program))->getFontResource(u"CA");
    const std::string pdf = doc.finish();
    EXPECT_NE(pdf.find("/Subtype /CIDFontType0C\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Subtype /CIDFontType0\n"), std::string::npos);
    EXPECT_NE(pdf.find("/W [7001[500]7003[520]]"), std::string::npos);
    EXPECT_NE(resource->buildToUnicodeCMap().find("<1B59> <0041>\n<1B5B> <0043>\n"), std::string::npos);
    EXPECT_NE(objectNumbered(pdf, resource->getDescriptor()->getObjectNumber()).find("/FontFile3 "), std::string::npos);
    EXPECT_EQ(countOf(pdf, "subset CFF table"), 1);
}

TEST(FontResource, CompactTableIsReadWithinTheData)
{
    const auto cffTag = Drawing::makeTag('C', 'F', 'F', ' ');
    auto program = makeSmart<FakeFontProgram>();
    program->setTable(cffTag, Core::ByteArray::fromString("the compact table"));
    const Core::ByteArray sfnt = program->getFontData();
    EXPECT_EQ(PDFFontResource::extractCFFTable(sfnt), Core::ByteArray::fromString("the compact table"));

    const auto failsWith24017 = [](const Core::ByteArray& data) {
        try {
            PDFFontResource::extractCFFTable(data);
            return false;
        } catch (const Core::Exception& e) {
            return e.getMessageNumber() == 24017;
        }
    };
    Core::ByteArray truncated = sfnt;
    truncated.resize(sfnt.size() - 5);
    Core::ByteArray manyTables = sfnt;
    manyTables[4] = 0x40;
    auto noCompact = makeSmart<FakeFontProgram>();
    noCompact->setTable(Drawing::makeTag('h', 'e', 'a', 'd'), Core::ByteArray(54));
    EXPECT_TRUE(failsWith24017(truncated));
    EXPECT_TRUE(failsWith24017(manyTables));
    EXPECT_TRUE(failsWith24017(noCompact->getFontData()));
    EXPECT_TRUE(failsWith24017(Core::ByteArray{0, 1}));
    EXPECT_TRUE(failsWith24017({}));

    // A compact simple font over such a program fails when the document is written.
    FontDocument doc;
    auto broken = fakeLatin(FontKind::OpenTypeCFF);
    broken->setFontData(truncated);
    doc.manager(doc.addFont(broken))->getFontResource(u"A");
    EXPECT_THROW(doc.finish(), Core::Exception);
}

TEST(FontResource, OddMetricsStayOddButWritten)
{
    // No units per em, negative widths and a zero-width glyph: the numbers pass unscaled.
    FontDocument doc;
    auto program = fakeLatin();
    program->metrics().unitsPerEm = 0;
    program->metrics().ascent = -5;
    program->setAdvanceWidth(1, -300);
    program->setAdvanceWidth(2, 0);
    const auto font = doc.addFont(program);
    doc.startPage();
    doc.page->setFont(font);
    doc.page->drawText(u"AB", 0, 5, 5, 0, false);
    const Drawing::SizeF size = doc.page->measureString(u"AB");
    EXPECT_FLOAT_EQ(size.width, -300.0f / 1000.0f * 10.0f);
    const std::string pdf = doc.finish();
    EXPECT_NE(pdf.find("/W [1[-300 0]]"), std::string::npos);
    EXPECT_NE(pdf.find("/Ascent -5\n"), std::string::npos);
    EXPECT_TRUE(runProcess({"qpdf", "--check", TempPdf(pdf).path()}).succeeded());
}

TEST(FontResource, GenericWriteIsRefused)
{
    FontDocument doc;
    const auto resource = doc.manager(doc.addFont(fakeLatin()))->getFontResource(u"A");
    EXPECT_THROW(resource->write(doc.out), Core::UnreacheableCodeException);
}

TEST(FontResource, FakeFontsMakeACleanFile)
{
    // Nothing embedded: every reader falls back to its own fonts.
    for (const FontKind kind : {FontKind::TrueType, FontKind::Type1, FontKind::OpenTypeCFF}) {
        PDFSettings settings = uncompressed();
        settings.embedFonts = false;
        FontDocument doc(settings);
        const auto font = doc.addFont(fakeLatin(kind));
        doc.startPage();
        doc.page->setFont(font);
        doc.page->drawText(u"ABC DEF", 0, 10, 50, 0, false);
        const TempPdf pdf = checkPdf(doc.finish());
        EXPECT_EQ(pdfText(pdf), "ABC DEF\n\n\f");
    }
}

} // namespace
