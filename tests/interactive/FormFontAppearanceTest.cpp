#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "document/PDFCatalog.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/Drawing.h"
#include "interactive/XFormFont.h"
#include "interactive/XFormObject.h"
#include "page/PDFPage.h"
#include "page/PDFPages.h"
#include "platform/fonts/FakeFontProgram.h"
#include "resources/PDFFontDescriptor.h"
#include "resources/PDFFontResource.h"
#include "resources/PDFFontResourceManager.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"
#include "support/TrailerFile.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::FakeFontProgram;
using Drawing::FontKind;

// A trailer with a catalog and page tree, whose font managers serve fake programs.
struct FormFontDocument : TrailerFile {
    explicit FormFontDocument(PDFSettings settings = uncompressed()) : TrailerFile(std::move(settings)) {}

    // The first resource of a manager over program for the font (a form font or a plain one).
    SmartPtr<PDFFontResource> resourceFor(const SmartPtr<Drawing::Font>& font, const SmartPtr<Drawing::FontProgram>& program)
    {
        trailer->addFont(makeSmart<PDFFontResourceManager>(trailer.get(), font, program));
        return trailer->getFont(font->getHashKey())->getFontResource(u"");
    }
};

// A fake program with the letters A to Z (glyphs 1 to 26, width 500 + 10 per letter) and the space
// (glyph 30, width 250), 1000 units per em.
SmartPtr<FakeFontProgram> fakeProgram(FontKind kind = FontKind::TrueType)
{
    auto program = makeSmart<FakeFontProgram>();
    program->setFontKind(kind);
    program->setSfnt(kind != FontKind::Type1);
    program->metrics().unitsPerEm = 1000;
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        program->setGlyph(c, static_cast<std::int32_t>(c - U'A' + 1), 500 + 10 * static_cast<std::int32_t>(c - U'A'),
                          std::string(1, static_cast<char>(c)));
    program->setGlyph(U' ', 30, 250, "space");
    return program;
}

SmartPtr<Drawing::Font> formFontOf(const SmartPtr<Drawing::Font>& font)
{
    return makeSmart<XFormFont>(*font);
}

TEST(FormFontAppearance, CopiesTheFieldFontUnderAKeyOfItsOwn)
{
    using Drawing::Font;
    using Drawing::FontStyle;
    struct Case {
        const char* name;
        int weight;
        FontStyle style;
        int copiedWeight;
        FontStyle copiedStyle;
    };
    const Case cases[] = {
        {"regular", Font::normalWeight, FontStyle::Normal, Font::normalWeight, FontStyle::Normal},
        {"semibold counts as bold", 600, FontStyle::Normal, Font::boldWeight, FontStyle::Normal},
        {"light counts as regular", 300, FontStyle::Italic, Font::normalWeight, FontStyle::Italic},
        {"oblique is not italic", Font::boldWeight, FontStyle::Oblique, Font::boldWeight, FontStyle::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Font field(u"DejaVu Sans", 9.5f, c.weight, c.style);
        const XFormFont form(field);
        EXPECT_EQ(form.getFontFamily(), field.getFontFamily());
        EXPECT_EQ(form.getFontSize(), 9.5f);
        EXPECT_EQ(form.getWeight(), c.copiedWeight);
        EXPECT_EQ(form.getFontStyle(), c.copiedStyle);
        const Font plain(u"DejaVu Sans", 9.5f, c.copiedWeight, c.copiedStyle);
        EXPECT_EQ(form.getHashKey(), Core::String::concat(plain.getHashKey(), "FormFont"));
        // Two fields of one font share their form font; pages keep their own manager of the font.
        EXPECT_EQ(XFormFont(field).getHashKey(), form.getHashKey());
        EXPECT_NE(form.getHashKey(), plain.getHashKey());
    }
}

TEST(FormFontAppearance, FieldsOfOneFontShareAManagerApartFromThePages)
{
    FormFontDocument doc;
    const auto font = makeSmart<Drawing::Font>(u"DejaVu Sans", 10.0f);
    const auto page = makeSmart<PDFPage>(doc.trailer.get(), *doc.pages, Drawing::SizeF(200, 100));
    page->setFont(font);
    page->drawText(u"Page", 0, 10, 10, 0, false);
    const Drawing::RectF box(0, 0, 100, 20);
    const auto first = makeSmart<XFormObject>(doc.trailer.get(), box, nullptr, nullptr, 0, u"", font, false);
    const auto second = makeSmart<XFormObject>(doc.trailer.get(), box, nullptr, nullptr, 0, u"", font, false);
    first->drawTextValue(u"One", false);
    second->drawTextValue(u"Two", false);
    const Core::String formKey = first->getFont()->getHashKey();
    EXPECT_EQ(second->getFont()->getHashKey(), formKey);
    const auto formManager = doc.trailer->getFont(formKey);
    EXPECT_EQ(first->getResources()->findFont(formKey), formManager);
    EXPECT_EQ(second->getResources()->findFont(formKey), formManager);
    EXPECT_NE(doc.trailer->getFont(font->getHashKey()), formManager);
    EXPECT_TRUE(formManager->getResources().front()->isFormFont());
    EXPECT_FALSE(doc.trailer->getFont(font->getHashKey())->getResources().front()->isFormFont());
}

TEST(FormFontAppearance, IsASimpleFontWhateverTheSettingsAsk)
{
    struct Case {
        const char* name;
        FontKind kind;
        int standard;
        FontResourceKind plainKind;
        FontResourceKind formKind;
        bool winAnsi;
    };
    const Case cases[] = {
        {"TrueType", FontKind::TrueType, PlainPDF, FontResourceKind::Type0TrueType, FontResourceKind::TrueType, true},
        {"TrueType under PDF/A", FontKind::TrueType, PDFA1b, FontResourceKind::Type0TrueType, FontResourceKind::TrueType, true},
        {"Type 1", FontKind::Type1, PlainPDF, FontResourceKind::Type1, FontResourceKind::Type1, true},
        {"compact", FontKind::OpenTypeCFF, PlainPDF, FontResourceKind::Type1C, FontResourceKind::Type1C, true},
        // A CID-keyed program can only stand under a composite font, whose codes are no encoding's.
        {"CID-keyed compact", FontKind::CIDKeyedCFF, PlainPDF, FontResourceKind::Type0CFF, FontResourceKind::Type0CFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormFontDocument doc(uncompressed(c.standard));
        const auto font = makeSmart<Drawing::Font>(u"Fake", 10.0f);
        const auto plain = doc.resourceFor(font, fakeProgram(c.kind));
        const auto form = doc.resourceFor(formFontOf(font), fakeProgram(c.kind));
        EXPECT_EQ(plain->getKind(), c.plainKind);
        EXPECT_FALSE(plain->isFormFont());
        EXPECT_EQ(form->getKind(), c.formKind);
        EXPECT_EQ(form->isFormFont(), c.winAnsi);
    }
}

TEST(FormFontAppearance, CodesAreThoseOfWinAnsiEncoding)
{
    FormFontDocument doc;
    auto program = fakeProgram();
    program->setGlyph(U'\u2022', 40, 350, "bullet");
    program->setGlyph(U'\u00FF', 41, 500, "ydieresis");
    program->setGlyph(U'\u00E9', 42, 556, "uni00E9");
    program->setGlyph(U'\u0416', 43, 700, "afii10024");
    program->setGlyph(U'\u20AC', 44, 636, "Euro");
    const auto form = doc.resourceFor(formFontOf(makeSmart<Drawing::Font>(u"Fake", 10.0f)), program);
    struct Case {
        std::int32_t glyph;
        char16_t character;
        std::int32_t code;
    };
    const Case cases[] = {
        {1, u'A', 65},
        {30, u' ', 32},
        // The first code of a name: readers show the bullet for every unused code.
        {40, u'\u2022', 127},
        {41, u'\u00FF', 255},
        {44, u'\u20AC', 128},
        // A name outside the encoding: the character decides.
        {42, u'\u00E9', 233},
        // Nothing the encoding reaches: code 0, which no glyph of the encoding has.
        {43, u'\u0416', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyph);
        EXPECT_EQ(form->getCharCode(c.glyph), c.code);
        EXPECT_EQ(form->addGlyph(c.glyph, std::u16string(1, c.character)), c.code);
        EXPECT_EQ(form->getCharCode(c.glyph), c.code);
    }
    // Codes are the encoding's, so no text is ever too large for the one resource.
    EXPECT_TRUE(form->hasRoomFor(100000));
}

TEST(FormFontAppearance, WritesTheWidthsOfEveryCodeAndNoEncodingObject)
{
    PDFSettings settings = uncompressed();
    settings.embedFonts = false;
    FormFontDocument doc(settings);
    auto program = fakeProgram();
    program->setGlyph(U'\u2022', 40, 350, "bullet");
    Drawing::FontMetrics& metrics = program->metrics();
    metrics.unitsPerEm = 2048;
    metrics.ascent = 1556;
    metrics.descent = -492;
    metrics.yMin = -600;
    metrics.yMax = 1900;
    const auto form = doc.resourceFor(formFontOf(makeSmart<Drawing::Font>(u"Fake", 10.0f)), program);
    const auto plain = doc.resourceFor(makeSmart<Drawing::Font>(u"Fake", 10.0f), program);
    form->addGlyph(1, u"A");
    const std::string pdf = doc.finish();

    const std::string font = objectNumbered(pdf, form->getObjectNumber());
    // 224 widths from code 32 on, 1000 units per em: the space 250 * 1000 / 2048 = 122, "A" 244,
    // the bullet at 127 and at its own code 149 170, codes the program lacks 0.
    std::string widths = "/FirstChar 32\n/LastChar 255\n/Widths [122 ";
    for (int code = 33; code < 65; ++code)
        widths += "0 ";
    widths += "244 ";
    EXPECT_NE(font.find(widths), std::string::npos) << font;
    EXPECT_NE(font.find("/Encoding /WinAnsiEncoding\n"), std::string::npos) << font;
    EXPECT_EQ(font.find("/ToUnicode"), std::string::npos) << font;
    const std::size_t list = font.find("/Widths [") + 9;
    std::vector<std::string> numbers;
    for (std::size_t at = list; font[at] != ']'; at = font.find(' ', at) + 1)
        numbers.push_back(font.substr(at, font.find(' ', at) - at));
    ASSERT_EQ(numbers.size(), 224u) << font;
    for (const int bullet : {127, 129, 141, 143, 144, 149, 157})
        EXPECT_EQ(numbers[static_cast<std::size_t>(bullet - 32)], "170") << bullet;
    // Only the plain font has an encoding of its own.
    EXPECT_EQ(countOf(pdf, "/Differences"), 1);
    // Viewers place typed text by the descriptor: the box's top and bottom.
    const std::string descriptor = objectNumbered(pdf, form->getDescriptor()->getObjectNumber());
    EXPECT_NE(descriptor.find("/Ascent 927\n/Descent -292\n"), std::string::npos) << descriptor;
    const std::string plainDescriptor = objectNumbered(pdf, plain->getDescriptor()->getObjectNumber());
    EXPECT_NE(plainDescriptor.find("/Ascent 759\n/Descent -240\n"), std::string::npos) << plainDescriptor;
}

// A page of text in the form font of DejaVu Sans, through the document as fields draw their values.
std::string writeFormFontText(int standard, const char16_t* text)
{
    MemoryDocument file(uncompressed(standard));
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.startPage({200, 100});
    doc.setTransform(Drawing::Matrix());
    doc.setStroke(nullptr);
    doc.setFill(solid(0, 0, 0));
    doc.setFont(formFontOf(makeSmart<Drawing::Font>(u"DejaVu Sans", 12.0f)));
    doc.drawText(text, 0, 10, 30, 0, false);
    doc.endPage();
    doc.endDocument();
    return file.bytes();
}

TEST(FormFontAppearance, RealFontShowsItsTextAndIsEmbeddedWhole)
{
    std::ifstream fontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary | std::ios::ate);
    ASSERT_TRUE(fontFile) << "fonts-dejavu-core";
    const auto fontSize = static_cast<long long>(fontFile.tellg());
    for (const int standard : {PlainPDF, PDFA1b}) {
        SCOPED_TRACE(standard);
        const std::string pdf = writeFormFontText(standard, u"Gr\u00FC\u00DFe \u20AC5 \u2022 A\u0416B");
        if (standard == PDFA1b)
            expectPdfA1(pdf, 'B');
        const TempPdf file = checkPdf(pdf);
        // The codes are the encoding's own; the character it lacks (its own script run) leaves no code.
        EXPECT_NE(contentStream(pdf).find("[(\\107\\162\\374\\337\\145\\040\\200\\065\\040\\177\\040\\101)(\\102)]TJ\n"),
                  std::string::npos)
            << contentStream(pdf);
        const std::vector<FontRow> fonts = pdfFonts(file.path());
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_EQ(fonts[0].type, "TrueType");
        EXPECT_EQ(fonts[0].encoding, "WinAnsi");
        EXPECT_TRUE(fonts[0].embedded);
        EXPECT_FALSE(fonts[0].subset);
        // A viewer may type any text into the field: the program goes in whole.
        EXPECT_NE(pdf.find("/Length1 " + std::to_string(fontSize) + "\n"), std::string::npos);
        // Readers take each code's character from the encoding, the bullet at 127 included.
        const std::string text = pdfText(file.path());
        EXPECT_EQ(text.substr(0, text.find('\n')), "Gr\u00FC\u00DFe \u20AC5 \u2022 AB") << text;
    }
}

} // namespace
