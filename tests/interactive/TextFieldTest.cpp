#include <gtest/gtest.h>

#include <regex>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "interactive/AcroForm.h"
#include "interactive/FormFieldFixture.h"
#include "interactive/PDFFormResource.h"
#include "interactive/PDFTextFieldResource.h"
#include "interactive/XFormObject.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/FileReadBack.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using nlohmann::json;

const Drawing::SizeF a4(595.0f, 842.0f);

SmartPtr<Drawing::Font> helvetica(float size = 10.0f)
{
    return makeSmart<Drawing::Font>(Core::String(u"Helvetica"), size);
}

struct Options {
    Core::String value = u"Lyon";
    int maxLength = 0;
    bool multiline = false;
    bool password = false;
    bool editable = true;
    XFormTriggerList actions = {};
    SmartPtr<Drawing::Color> foreground = nullptr;
};

struct FieldFixture : FormRegistry {
    template <class Field>
    SmartPtr<Field> field(const Options& o, Core::String name = u"city")
    {
        return makeSmart<Field>(trailer, form, 99u, a4, name, Drawing::RectF(10, 20, 100, 40), o.foreground, nullptr,
                                o.value, o.maxLength, o.multiline, o.password, o.actions, helvetica(), o.editable);
    }

    // With a line feed first, so that every entry, the first too, stands after one.
    std::string written() { return "\n" + FormRegistry::written(); }
};

TEST(TextField, WidgetEntries)
{
    struct Case {
        const char* label;
        Options options;
        std::string tail; // /MaxLen, /AA and /Ff as written
    };
    const Case cases[] = {
        {"plain", {}, "/Ff 0\n"},
        {"every flag", {.multiline = true, .password = true, .editable = false}, "/Ff 12289\n"},
        {"multiline", {.multiline = true}, "/Ff 4096\n"},
        {"password", {.password = true}, "/Ff 8192\n"},
        {"no length", {.maxLength = -3}, "/Ff 0\n"},
        {"length 1", {.maxLength = 1}, "/MaxLen 1\n/Ff 0\n"},
        {"actions", {.maxLength = 20, .actions = {{7, Blur}, {-1, Focus}}}, "/MaxLen 20\n/AA\n<<\n/Bl 7 0 R\n>>\n/Ff 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FieldFixture fixture;
        const auto field = fixture.field<PDFTextFieldResource>(c.options);
        fixture.form->addField(field);
        const int appearance = field->getAppearance()->getObjectNumber();
        EXPECT_LT(field->getObjectNumber(), appearance);
        field->write(fixture.out);
        const std::string pdf = fixture.written();
        // (10, 20, 100, 40) pixels on a page 842 high; the form's field names it as its parent.
        EXPECT_EQ(objectBody(pdf, field->getObjectNumber()),
                  "<<\n/Type /Annot\r/Subtype /Widget\r/Parent " + ref(fixture.form->getObjectNumber()) +
                      "\n/Rect [ 6.5 796 83.5 828 ]\n/P 99 0 R\n/FT /Tx\n/T (city)\n" +
                      (c.options.password ? "" : "/V (Lyon)\n") + "/F 4\n"
                      "/DA(/F1_0 10 Tf 0 0 0 rg )\n" +
                      c.tail + "/AP\n<<\n/N " + ref(appearance) + "\n>>\n>>\n");
        // The appearance follows with the value inside the text field's marked content.
        const std::string look = objectNumbered(pdf, appearance);
        EXPECT_NE(look.find("/BBox [0 0 75 30]"), std::string::npos) << look;
        EXPECT_NE(look.find("/Tx BMC\n"), std::string::npos) << look;
        // A password shows as one bullet a character (the form font writes it as code 127) and is nowhere
        // in the file.
        EXPECT_EQ(countOf(look, "\\177"), c.options.password ? 4 : 0) << look;
        EXPECT_EQ(countOf(look, "(\\114)"), c.options.password ? 0 : 1) << look;
    }
}

TEST(TextField, TextsAreEscapedAndColoured)
{
    FieldFixture fixture;
    const auto field = fixture.field<PDFTextFieldResource>(
        {.value = u"a(b)\\c", .foreground = Drawing::Color::fromRGB(255, 0, 51)}, u"x)y");
    field->write(fixture.out);
    const std::string body = objectBody(fixture.written(), field->getObjectNumber());
    EXPECT_NE(body.find("/T (x\\)y)\n/V (a\\(b\\)\\\\c)\n"), std::string::npos) << body;
    EXPECT_NE(body.find("/DA(/F1_0 10 Tf 1 0 0.2 rg )\n"), std::string::npos) << body;
    // An empty value is still written.
    const auto empty = fixture.field<PDFTextFieldResource>({.value = u""});
    empty->write(fixture.out);
    EXPECT_NE(objectBody(fixture.written(), empty->getObjectNumber()).find("/V ()\n"), std::string::npos);
}

TEST(TextField, SignatureFieldIsATextFieldWithoutValue)
{
    FieldFixture fixture;
    const Options options{.value = u"Sign here", .maxLength = 5, .multiline = true};
    const auto text = fixture.field<PDFTextFieldResource>(options);
    const auto signature = fixture.field<PDFSignatureFieldResource>(options);
    text->write(fixture.out);
    signature->write(fixture.out);
    const std::string pdf = fixture.written();
    std::string expected = objectBody(pdf, text->getObjectNumber());
    expected.replace(expected.find("/FT /Tx\n"), 8, "/FT /Sig\n");
    // A signature field's value can only be a signature dictionary (ISO 32000-1, 12.7.4.5).
    expected.erase(expected.find("/V (Sign here)\n"), 15);
    const std::string appearance = ref(text->getAppearance()->getObjectNumber());
    expected.replace(expected.find(appearance), appearance.size(), ref(signature->getAppearance()->getObjectNumber()));
    EXPECT_EQ(objectBody(pdf, signature->getObjectNumber()), expected);
    // The value is drawn all the same.
    EXPECT_NE(objectNumbered(pdf, signature->getAppearance()->getObjectNumber()).find("BT\n"), std::string::npos)
        << objectNumbered(pdf, signature->getAppearance()->getObjectNumber());
}

// Documents with text and signature fields, plain, compressed and encrypted.
TEST(TextField, FieldsInADocument)
{
    for (const Protection protection : everyProtection) {
        SCOPED_TRACE(static_cast<int>(protection));
        MemoryDocument file = startedDocument(protection);
        PDFDocument& doc = *file.document;
        doc.startPage(a4);
        doc.setTransform(Drawing::Matrix(0.75f, 0, 0, 0.75f, 0, 0));
        doc.beginForm();
        const auto draw = [&](const char16_t* name, const char16_t* value, float y, bool signature) {
            Core::String n = name, v = value;
            Drawing::RectF rect(100, y, 300, 30);
            XFormTriggerList actions;
            const Drawing::Matrix pixels(0.75f, 0, 0, 0.75f, 0, 0);
            if (signature)
                doc.drawSignatureField(n, v, 0, false, false, rect, nullptr, nullptr, actions, pixels, helvetica(12), true);
            else
                doc.drawTextField(n, v, 0, false, false, rect, nullptr, nullptr, actions, pixels, helvetica(12), true);
        };
        draw(u"name", u"Ada (Countess) \\ Lovelace", 100, false);
        draw(u"city", u"K\u00f6nigsberg", 160, false);
        draw(u"signed", u"", 220, true);
        doc.endForm();
        doc.endPage();
        doc.endDocument();
        const std::string pdf = file.bytes();
        const Password password = passwordFor(protection);

        const auto checked = checkPdf(pdf, {.password = password});
        const json objects = qpdfObjects(checked, password);
        const json& catalog = resolve(objects, objects["trailer"]["value"]["/Root"]);
        const json& acroForm = resolve(objects, catalog["/AcroForm"]);
        // Both text fields use one form font: /DR lists it once and every /DA names it.
        const json& fonts = acroForm["/DR"]["/Font"];
        ASSERT_EQ(fonts.size(), 1u);
        const std::string fontName = fonts.begin().key();
        const json& form = resolve(objects, acroForm["/Fields"][0]);
        std::vector<std::string> values;
        for (const json& kid : form["/Kids"]) {
            const json& field = resolve(objects, kid);
            EXPECT_EQ(jsonText(field["/DA"]), fontName + " 12 Tf 0 0 0 rg ");
            values.push_back(field.contains("/V") ? jsonText(field["/V"]) : "(none)");
        }
        EXPECT_EQ(values, (std::vector<std::string>{"Ada (Countess) \\ Lovelace", "K\u00f6nigsberg", "(none)"}));
        EXPECT_EQ(resolve(objects, form["/Kids"][2])["/FT"], "/Sig");
        // The viewer draws the value in the field.
        if (protection == Protection::None) {
            const std::string words = pdfText(checked.path());
            EXPECT_NE(words.find("Lovelace"), std::string::npos) << words;
        }
    }
}

} // namespace
