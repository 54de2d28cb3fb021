#include <gtest/gtest.h>

#include <regex>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "interactive/AcroForm.h"
#include "interactive/FormFieldFixture.h"
#include "interactive/PDFFormResource.h"
#include "interactive/PDFRadioButtonParentResource.h"
#include "interactive/PDFRadioButtonResource.h"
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

struct FormFixture : FormRegistry {
    SmartPtr<PDFRadioButtonResource> radio(const Core::String& name, const Core::String& value, bool editable,
                                           bool selected, const XFormTriggerList& actions = {})
    {
        return makeSmart<PDFRadioButtonResource>(trailer, form, 99u, a4, name, Drawing::RectF(10, 20, 20, 20), nullptr,
                                                 nullptr, value, actions, editable, selected);
    }
};

TEST(RadioButton, WidgetEntries)
{
    struct Case {
        const char16_t* value;
        bool selected;
        XFormTriggerList actions;
        const char* state; // the name written for the value
        const char* actionsText;
    };
    const Case cases[] = {
        {u"green", true, {}, "green", ""},
        {u"green", false, {{12, MouseUp}, {-1, Exit}}, "green", "/AA\n<<\n/U 12 0 R\n>>\n"},
        // A value becomes a name: blanks and delimiters are escaped, an empty value is the empty name.
        {u"light (blue)#", true, {}, "light#20#28blue#29#23", ""},
        {u"", true, {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Core::String(c.value).toUtf8());
        FormFixture fixture;
        const auto button = fixture.radio(u"colour", c.value, true, c.selected, c.actions);
        fixture.form->addRadioButton(button);
        ASSERT_NE(button->getParent(), nullptr);
        const int on = button->getOnAppearance()->getObjectNumber();
        const int off = button->getOffAppearance()->getObjectNumber();
        EXPECT_LT(button->getObjectNumber(), on);
        EXPECT_LT(on, off);
        button->write(fixture.out);
        const std::string pdf = "\n" + fixture.written();
        const std::string state = c.state;
        // (10, 20, 20, 20) pixels on a page 842 high: 15 points square, one point wider each side; the
        // dot's font is 0.75 of the box, and the on-state entry ends in a carriage return.
        EXPECT_EQ(objectBody(pdf, button->getObjectNumber()),
                  "<<\n/Type /Annot\n/Subtype /Widget\n/Parent " + ref(button->getParent()->getObjectNumber()) +
                      "\n/Rect [ 6.5 811 23.5 828 ]\n/P 99 0 R\n" + c.actionsText +
                      "/F 4\n/DA(/F1_0 11.25 Tf 0 0 0 rg )\n/AS /" + (c.selected ? state : "Off") +
                      "\n/AP\n<<\n/N\n<<\n/" + state + " " + ref(on) + "\r/Off " + ref(off) + "\n>>\n>>\n>>\n");
        // Both appearances follow the widget; only the on state draws the dot.
        EXPECT_NE(objectOffset(pdf, on), std::string::npos);
        EXPECT_NE(objectOffset(pdf, off), std::string::npos);
        EXPECT_NE(objectNumbered(pdf, on).find(" c\n"), std::string::npos);
        EXPECT_EQ(objectNumbered(pdf, off).find(" c\n"), std::string::npos);
    }
}

TEST(RadioButton, GroupTakesItsReadOnlyChoiceFromTheFirstButton)
{
    struct Case {
        std::vector<bool> editable;
        int flags;
    };
    const Case cases[] = {{{true, true, true}, 32768}, {{false, true, true}, 32769}, {{true, false}, 32768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        FormFixture fixture;
        std::vector<SmartPtr<PDFRadioButtonResource>> buttons;
        for (const bool editable : c.editable) {
            buttons.push_back(fixture.radio(u"colour", Core::String::fromAscii("v" + std::to_string(buttons.size())),
                                            editable, buttons.size() == 1));
            fixture.form->addRadioButton(buttons.back());
        }
        const auto groups = fixture.form->getRadioGroups();
        ASSERT_EQ(groups.size(), 1u);
        const SmartPtr<PDFRadioButtonParentResource>& group = groups.begin()->second;
        group->write(fixture.out);
        const std::string pdf = "\n" + fixture.written();
        std::string kids;
        for (const auto& button : buttons) {
            kids += ref(button->getObjectNumber()) + " ";
            EXPECT_EQ(button->getParent(), group.get());
            EXPECT_NE(objectOffset(pdf, button->getObjectNumber()), std::string::npos);
        }
        EXPECT_EQ(objectBody(pdf, group->getObjectNumber()),
                  "<<\n/FT /Btn\n/T (colour)\n/Ff " + std::to_string(c.flags) + "\n/V /v1\n/Kids [ " + kids + " ]\n>>\n");
        // The kids follow their group, in the order they were added.
        EXPECT_LT(objectOffset(pdf, group->getObjectNumber()), objectOffset(pdf, buttons[0]->getObjectNumber()));
        EXPECT_LT(objectOffset(pdf, buttons[0]->getObjectNumber()), objectOffset(pdf, buttons[1]->getObjectNumber()));
    }
}

TEST(RadioButton, ButtonWithoutGroupWritesNothing)
{
    FormFixture fixture;
    const auto button = fixture.radio(u"colour", u"red", true, false);
    EXPECT_THROW(button->write(fixture.out), Core::NullPointerException);
    EXPECT_EQ(fixture.out->getPosition(), 0u);
}

// The document's view of radio buttons: drawn into forms, read back by the readers.
TEST(RadioButton, SetsInADocument)
{
    for (const Protection protection : everyProtection) {
        SCOPED_TRACE(static_cast<int>(protection));
        MemoryDocument file = startedDocument(protection);
        PDFDocument& doc = *file.document;
        doc.startPage(a4);
        doc.setTransform(Drawing::Matrix());
        const auto draw = [&](const char16_t* name, const char16_t* value, float y, bool selected) {
            Core::String n = name, v = value;
            Drawing::RectF rect(100, y, 40, 40);
            XFormTriggerList actions;
            doc.drawRadioButton(n, v, rect, Drawing::Color::fromRGB(200, 0, 0), nullptr, actions, Drawing::Matrix(),
                                true, selected);
        };
        doc.beginForm();
        draw(u"colour", u"red", 100, false);
        draw(u"colour", u"green", 200, true);
        draw(u"colour", u"blue", 300, false);
        draw(u"size", u"large", 400, true);
        // The empty name is a name too (ISO 32000-1, 7.3.5).
        draw(u"blank", u"", 450, true);
        doc.endForm();
        // The same name in another form is a set of its own.
        doc.beginForm();
        draw(u"colour", u"red", 500, true);
        doc.endForm();
        doc.endPage();
        doc.endDocument();
        const std::string pdf = file.bytes();
        const Password password = passwordFor(protection);

        const auto checked = checkPdf(pdf, {.password = password});
        const json objects = qpdfObjects(checked, password);
        const json& catalog = resolve(objects, objects["trailer"]["value"]["/Root"]);
        const json& fields = resolve(objects, catalog["/AcroForm"])["/Fields"];
        // Each form, then its sets in name order.
        std::vector<std::pair<std::string, std::vector<std::string>>> sets;
        for (const json& field : fields) {
            const json& dictionary = resolve(objects, field);
            if (!dictionary.contains("/T"))
                continue;
            std::vector<std::string> states;
            for (const json& kid : dictionary["/Kids"]) {
                const json& widget = resolve(objects, kid);
                EXPECT_EQ(widget["/Parent"], field);
                EXPECT_FALSE(widget.contains("/T"));
                states.push_back(widget["/AS"].get<std::string>());
            }
            EXPECT_EQ(dictionary["/FT"], "/Btn");
            EXPECT_EQ(dictionary["/Ff"], 32768);
            sets.emplace_back(jsonText(dictionary["/T"]), states);
        }
        using Sets = std::vector<std::pair<std::string, std::vector<std::string>>>;
        EXPECT_EQ(sets, (Sets{{"blank", {"/"}}, {"colour", {"/Off", "/green", "/Off"}}, {"size", {"/large"}}, {"colour", {"/red"}}}));

        // The viewer shows the selected button's dot in the foreground colour, and none in the others.
        if (protection == Protection::None) {
            const Raster page = render(checked.path(), 1);
            // Centres: (100 + 20) * 0.75 = 90 points across, (y + 20) * 0.75 down.
            EXPECT_LT(page.pixel(90, 165).g, 100) << page.pixel(90, 165);
            EXPECT_GT(page.pixel(90, 90).g, 150) << page.pixel(90, 90);
        }
    }
}

} // namespace
