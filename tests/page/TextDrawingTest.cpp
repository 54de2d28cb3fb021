#include <gtest/gtest.h>

#include <string>

#include "drawpdf/core/Exception.h"
#include "resources/FontFixture.h"
#include "support/Readers.h"
#include "support/Refusal.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::FakeFontProgram;
using Drawing::FontKind;
using Drawing::ShapedGlyph;

// The text block of a page's content: from the "q" that opens it to its "Q".
std::string textBlock(const std::string& content)
{
    const std::size_t start = content.find("q\n");
    return start == std::string::npos ? std::string() : content.substr(start);
}

std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t start = text.find(from);
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find(to, start + from.size());
    return text.substr(start + from.size(), end - start - from.size());
}

// Draws one text with a fake program and returns the page's text block.
std::string draw(const SmartPtr<FakeFontProgram>& program, const char16_t* text, PDFSettings settings = uncompressed(),
                 float spacing = 0.0f, bool rightToLeft = false)
{
    FontDocument doc(settings);
    const auto font = doc.addFont(program);
    doc.startPage();
    doc.page->setFont(font);
    doc.page->drawText(text, 0, 10, 20, spacing, rightToLeft);
    const std::string block = textBlock(doc.content());
    doc.finish();
    return block;
}

TEST(TextDrawing, OneTextObjectPerCall)
{
    EXPECT_EQ(draw(fakeLatin(), u"AB"),
              "q\n0 200 m\n300 200 l\n300 0 l\n0 0 l\nh\nW\nn\n0 g\n/F1_0 10 Tf\n0 Tr\n0 Tc\nBT\n1 0 0 -1 10 20 Tm\n[<00010002>]TJ\nET\nQ\n");
    PDFSettings simple = uncompressed();
    simple.fontMode = 0;
    EXPECT_EQ(draw(fakeLatin(), u"ABA", simple, 1.5f),
              "q\n0 200 m\n300 200 l\n300 0 l\n0 0 l\nh\nW\nn\n0 g\n/F1_0 10 Tf\n0 Tr\n1.5 Tc\nBT\n1 0 0 -1 10 20 Tm\n[(\\001\\002\\001)]TJ\nET\nQ\n");
}

TEST(TextDrawing, RenderModeFollowsFillAndStroke)
{
    struct Case {
        bool fill;
        bool stroke;
        const char* mode;
    };
    for (const Case& c : {Case{true, false, "0 Tr\n"}, Case{false, true, "1 Tr\n"}, Case{true, true, "2 Tr\n"}}) {
        FontDocument doc;
        const auto font = doc.addFont(fakeLatin());
        doc.startPage();
        doc.page->setFont(font);
        if (!c.fill)
            doc.page->setFill(nullptr);
        if (c.stroke)
            doc.page->setStroke(makeSmart<Drawing::Stroke>(Drawing::Color::fromRGB(255, 0, 0), 0.5f));
        doc.page->drawText(u"A", 0, 1, 2, 0, false);
        const std::string block = textBlock(doc.content());
        EXPECT_NE(block.find(std::string("Tf\n") + c.mode), std::string::npos) << block;
        // The stroke's style and colour come before the text object.
        if (c.stroke) {
            EXPECT_LT(block.find("0.5 w\n1 0 0 RG\n"), block.find("BT\n")) << block;
        }
    }

    // Neither fill nor stroke: nothing is written, nothing collected, nothing measured.
    FontDocument doc;
    const auto font = doc.addFont(fakeLatin());
    doc.startPage();
    doc.page->setFont(font);
    doc.page->setFill(nullptr);
    const std::string before = doc.content();
    doc.page->drawText(u"AB", 0, 1, 2, 0, false);
    EXPECT_EQ(doc.content(), before);
    EXPECT_EQ(doc.page->measureString(u"AB").width, 0.0f);
    EXPECT_TRUE(doc.manager(font)->getResources().empty());
}

TEST(TextDrawing, TextMatrixPlacesTheBaseline)
{
    for (const auto& [x, y, matrix] : {std::tuple{0.0f, 0.0f, "1 0 0 -1 0 0 Tm\n"}, std::tuple{0.0f, 5.0f, "1 0 0 -1 0 5 Tm\n"},
                                       std::tuple{12.25f, -3.5f, "1 0 0 -1 12.25 -3.5 Tm\n"}}) {
        FontDocument doc;
        const auto font = doc.addFont(fakeLatin());
        doc.startPage();
        doc.page->setFont(font);
        doc.page->drawText(u"A", 0, x, y, 0, false);
        EXPECT_NE(doc.content().find(std::string("BT\n") + matrix), std::string::npos) << doc.content();
    }
}

TEST(TextDrawing, KerningTightensInThousandthsOfAnEm)
{
    auto program = fakeLatin();
    program->metrics().unitsPerEm = 2048;
    program->setKerning(1, 22, -130); // A V
    program->setKerning(22, 1, 40);   // V A
    // -130 / 2048 em is -63.48 thousandths, truncated: the TJ number is 63, which moves V left.
    EXPECT_NE(draw(program, u"AVA").find("[<0001>63<0016>-19<0001>]TJ\n"), std::string::npos);

    // TrueType programs never kern next to a space; compact and Type 1 programs do.
    for (const FontKind kind : {FontKind::TrueType, FontKind::OpenTypeCFF, FontKind::Type1}) {
        auto spaced = fakeLatin(kind);
        spaced->setKerning(1, 30, -100);
        spaced->setKerning(30, 2, -100);
        PDFSettings unembedded = uncompressed();
        unembedded.embedFonts = false;
        const std::string block = draw(spaced, u"A B", unembedded);
        EXPECT_EQ(block.find(")100(") != std::string::npos, kind != FontKind::TrueType) << block;
    }
}

TEST(TextDrawing, MissingGlyphsAreSkipped)
{
    auto program = fakeLatin();
    program->setKerning(1, 2, -50);
    // The e-acute and the emoji have no glyph: nothing stands for them, and A and B kern as neighbours.
    EXPECT_NE(draw(program, u"A\u00e9\U0001F600B").find("[<0001>50<0002>]TJ\n"), std::string::npos);
    // A text of missing glyphs only draws nothing.
    FontDocument doc;
    const auto font = doc.addFont(program);
    doc.startPage();
    doc.page->setFont(font);
    const std::string before = doc.content();
    doc.page->drawText(u"\u00e9", 0, 1, 2, 0, false);
    doc.page->drawText(u"", 0, 1, 2, 0, false);
    EXPECT_EQ(doc.content(), before);
    EXPECT_EQ(doc.page->measureString(u"\u00e9").width, 0.0f);
    // Nor does it leave a font behind: no empty subset, no entry in the page's resources.
    const std::string pdf = doc.finish();
    EXPECT_EQ(pdf.find("/Font"), std::string::npos);
    const TempPdf file = checkPdf(pdf);
    EXPECT_TRUE(pdfFonts(file).empty());
}

TEST(TextDrawing, RunsStandInReadingDirection)
{
    // A Type 1 program shapes nothing: a Hebrew run is written in reverse character order. Codes are
    // given in the order glyphs are drawn, so they tell the order on the page, left to right.
    struct Case {
        const char16_t* text;
        bool rightToLeft;
        const char16_t* drawn;
    };
    const Case cases[] = {
        {u"AB \u05D0\u05D1", false, u"AB \u05D1\u05D0"},
        {u"AB \u05D0\u05D1", true, u"\u05D1\u05D0 AB"},
        {u"\u05D0\u05D1 AB", true, u"AB \u05D1\u05D0"},
        {u"\u05D0\u05D1 AB", false, u"\u05D1\u05D0 AB"},
        // Latin and Greek runs of a right-to-left paragraph keep their order.
        {u"AB\u0393", true, u"AB\u0393"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Core::String(c.text).toUtf8());
        auto program = fakeLatin(FontKind::Type1);
        program->setGlyph(U'\u05D0', 40, 600); // alef
        program->setGlyph(U'\u05D1', 41, 610); // bet
        program->setGlyph(U'\u0393', 42, 620); // gamma
        FontDocument doc;
        const auto font = doc.addFont(program);
        doc.startPage();
        doc.page->setFont(font);
        doc.page->drawText(c.text, 0, 1, 2, 0, c.rightToLeft);
        const auto resource = doc.manager(font)->getResources().front();
        const std::u16string drawn = c.drawn;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ(resource->getCharCode(program->getGlyphIndex(drawn[i])), static_cast<int>(i) + 1) << i;
        EXPECT_EQ(countOf(doc.content(), "TJ"), 1);
    }
}

TEST(TextDrawing, ShapedGlyphsStandWhereTheShaperPutThem)
{
    auto program = fakeLatin();
    program->setComplexScript(true);
    program->setGlyph(U'\u0301', 27, 100);
    // a: kerned to 450; b: 600; the accent: no advance, moved left and up onto b.
    const Core::String text(u"AB\u0301");
    program->setShapedRun(text, {{1, 0, 450, 0, 0, 0}, {2, 1, 600, 0, 0, 0}, {27, 1, 0, 0, -200, 300}});
    const std::string block = draw(program, u"AB\u0301");
    const std::string glyphs = between(block, "Tm\n", "ET\n");
    EXPECT_EQ(glyphs, "<0001> Tj\n4.5 0 Td\n"
                      "/Span<</ActualText<FEFF00420301>>>BDC\n<0002> Tj\nEMC\n"
                      "/Span<</ActualText<FEFF>>>BDC\n4 3 Td\n<001B> Tj\nEMC\n"
                      "2 -3 Td\n") << block;
    // ISO 32000-1, 8.2: no q or Q inside the text object.
    EXPECT_EQ(between(block, "BT\n", "ET\n").find('q'), std::string::npos);
    EXPECT_EQ(between(block, "BT\n", "ET\n").find('Q'), std::string::npos);
}

TEST(TextDrawing, SimpleRunBeforeAShapedOneMovesTheLineStart)
{
    auto program = fakeLatin();
    program->setGlyph(U'\u0628', 50, 700); // beh
    program->setKerning(1, 2, -100);
    const std::string block = draw(program, u"AB \u0628", uncompressed(), 2.0f);
    // Widths 500, 510, 250 and the kerning 100 at size 10, plus 2 points of spacing per glyph.
    EXPECT_NE(block.find("[<0001>100<0002001E>]TJ\n"
                         "17.6 0 Td\n"
                         "<0032> Tj\n9 0 Td\n"),
              std::string::npos)
        << block;
}

TEST(TextDrawing, TextsPastASimpleFontsCodesSwitchResources)
{
    auto program = makeSmart<FakeFontProgram>();
    program->setFontKind(FontKind::Type1);
    program->setSfnt(false);
    std::u16string text;
    for (int i = 0; i < 300; ++i) {
        program->setGlyph(static_cast<char32_t>(0x4E00 + i), i + 1, 1000);
        text += static_cast<char16_t>(0x4E00 + i);
    }
    const std::string block = draw(program, text.c_str());
    EXPECT_EQ(countOf(block, " Tf\n"), 2);
    EXPECT_NE(block.find("\\377)]TJ\n/F1_1 10 Tf\n[(\\001"), std::string::npos);
    EXPECT_EQ(block.find("\\400"), std::string::npos);
}

TEST(TextDrawing, MeasuresWhatIsDrawn)
{
    FontDocument doc;
    auto program = fakeLatin();
    program->metrics().unitsPerEm = 2048;
    program->metrics().ascent = 1900;
    program->metrics().descent = -500;
    program->setKerning(1, 22, -130);
    const auto font = doc.addFont(program, u"Fake", 20.0f);
    doc.startPage();
    doc.page->setFont(font);
    const Drawing::SizeF size = doc.page->measureString(u"AV");
    // The widths the file gives: 244 and 346 thousandths, less the kerning 63.
    EXPECT_FLOAT_EQ(size.width, (244 + 346 - 63) / 1000.0f * 20.0f);
    EXPECT_FLOAT_EQ(size.height, 2400.0f / 2048.0f * 20.0f);
    // Measuring collects the glyphs and lists the font on the page.
    EXPECT_EQ(doc.manager(font)->getResources().front()->getGlyphCount(), 2u);
    EXPECT_NE(doc.finish().find("/Font\n<<\n/F1_0 "), std::string::npos);
}

TEST(TextDrawing, PageListsEveryResourceOfItsFonts)
{
    FontDocument doc;
    auto program = fakeLatin(FontKind::Type1);
    const auto second = doc.addFont(program, u"Zeta");
    const auto first = doc.addFont(fakeLatin(), u"Alph");
    doc.startPage();
    doc.page->setFont(second);
    doc.page->drawText(u"A", 0, 1, 2, 0, false);
    doc.page->setFont(first);
    doc.page->drawText(u"A", 0, 1, 2, 0, false);
    const int resources = doc.page->getResources()->getObjectNumber();
    const std::string pdf = doc.finish();
    // By the managers' keys, not by use.
    const std::string dictionary = objectNumbered(pdf, resources);
    const int alpha = doc.manager(first)->getResources()[0]->getObjectNumber();
    const int zeta = doc.manager(second)->getResources()[0]->getObjectNumber();
    EXPECT_NE(dictionary.find("/Font\n<<\n/F2_0 " + std::to_string(alpha) + " 0 R\n/F1_0 " + std::to_string(zeta) + " 0 R\n>>\n"),
              std::string::npos)
        << dictionary;
}

TEST(TextDrawing, MissingFontIsRefused)
{
    FontDocument doc;
    doc.startPage();
    EXPECT_EQ(refusalOf([&] { doc.page->drawText(u"A", 0, 1, 2, 0, false); }), 24053);
    EXPECT_EQ(doc.content().find("BT"), std::string::npos);
}

} // namespace
