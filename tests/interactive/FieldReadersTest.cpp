// What qpdf, pdf.js and MuPDF read back from the fields a host draws: values, states and names.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "interactive/FormFieldFixture.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using nlohmann::json;

const Drawing::SizeF a4(595.0f, 842.0f);

// What a host sequence gives: the file, the warnings it logged and the message number of the one call it
// expected to be refused (0 when none was).
struct Drawn {
    std::string pdf;
    std::vector<std::string> warnings;
    int refusal = 0;
};

using Refuse = std::function<void(const std::function<void()>&)>;

// One page in one form; refuse(call) runs a call that must throw.
Drawn drawForm(const std::function<void(PDFDocument&, const Refuse&)>& body)
{
    LogCapture log;
    Drawn drawn;
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.startPage(a4);
    doc.setTransform(Drawing::Matrix());
    doc.beginForm();
    body(doc, [&drawn](const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "the call went through";
        } catch (const Core::Exception& e) {
            drawn.refusal = e.getMessageNumber();
        }
    });
    doc.endForm();
    doc.endPage();
    doc.endDocument();
    drawn.pdf = file.bytes();
    drawn.warnings = log.warnings;
    return drawn;
}

void radio(PDFDocument& doc, const char16_t* group, const char16_t* value, bool selected, float x)
{
    Core::String name = group, state = value;
    Drawing::RectF rect(x, 40, 20, 20);
    XFormTriggerList actions;
    doc.drawRadioButton(name, state, rect, nullptr, nullptr, actions, Drawing::Matrix(), true, selected);
}

void checkBox(PDFDocument& doc, const char16_t* field, const char16_t* onState, bool checked)
{
    Core::String name = field;
    Drawing::RectF rect(40, 100, 20, 20);
    XFormTriggerList actions;
    doc.drawCheckbox(name, checked, rect, nullptr, nullptr, actions, Drawing::Matrix(), onState, true);
}

// The widgets of the first page through qpdf, in /Annots order: "name|value|state", the name and value
// being the field's (a radio button's stand on its group), the state its /AS.
std::vector<std::string> qpdfWidgets(const std::string& path)
{
    const json objects = qpdfObjects(path);
    const json pages = qpdfJson(path, {"--json-key=pages"})["pages"];
    const json& page = resolve(objects, pages[0]["object"]);
    std::vector<std::string> widgets;
    if (!page.contains("/Annots"))
        return widgets;
    for (const json& reference : page["/Annots"]) {
        const json& widget = resolve(objects, reference);
        const json& field = widget.contains("/T") ? widget : resolve(objects, widget["/Parent"]);
        std::string value;
        if (field.contains("/V"))
            value = field["/V"].get<std::string>().starts_with("/") ? field["/V"].get<std::string>() : jsonText(field["/V"]);
        const std::string state = widget.contains("/AS") ? widget["/AS"].get<std::string>() : "";
        widgets.push_back(jsonText(field["/T"]) + "|" + value + "|" + state);
    }
    return widgets;
}

// pdf.js's widgets of the first page: "name|value|export value".
std::vector<std::string> pdfJsWidgets(const std::string& path)
{
    std::vector<std::string> widgets;
    const json fields = pdfJsFields(path);
    if (fields.is_null())
        return widgets;
    const auto text = [](const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); };
    for (const json& annotation : fields["pages"][0]) {
        const json exported = annotation.contains("buttonValue") ? annotation["buttonValue"]
                              : annotation.contains("exportValue") ? annotation["exportValue"] : json("");
        widgets.push_back(text(annotation["fieldName"]) + "|" + text(annotation["fieldValue"]) + "|" + text(exported));
    }
    return widgets;
}

TEST(FieldReaders, ButtonStatesAreWhatTheHostDrew)
{
    const struct {
        const char* name;
        std::function<void(PDFDocument&, const Refuse&)> draw;
        int refusal;
        std::vector<std::string> warnings;
        std::vector<std::string> qpdf;
        std::vector<std::string> pdfJs;
        std::vector<std::string> mupdf;
    } cases[] = {
        {"a group with its second button selected",
         [](PDFDocument& doc, const Refuse&) {
             radio(doc, u"colour", u"red", false, 40);
             radio(doc, u"colour", u"green", true, 80);
             radio(doc, u"colour", u"blue", false, 120);
         },
         0, {}, {"colour|/green|/Off", "colour|/green|/green", "colour|/green|/Off"},
         {"colour|green|red", "colour|green|green", "colour|green|blue"},
         {"radiobutton|colour|green|32768", "radiobutton|colour|green|32768", "radiobutton|colour|green|32768"}},
        {"a group with none selected",
         [](PDFDocument& doc, const Refuse&) {
             radio(doc, u"size", u"small", false, 40);
             radio(doc, u"size", u"large", false, 80);
         },
         0, {}, {"size|/Off|/Off", "size|/Off|/Off"}, {"size|Off|small", "size|Off|large"},
         {"radiobutton|size|Off|32768", "radiobutton|size|Off|32768"}},
        {"a group with two buttons drawn selected",
         [](PDFDocument& doc, const Refuse&) {
             radio(doc, u"size", u"small", true, 40);
             radio(doc, u"size", u"large", true, 80);
         },
         0, {messageWith(24113, Core::String(u"size"), Core::String(u"large"))}, {"size|/large|/Off", "size|/large|/large"},
         {"size|large|small", "size|large|large"}, {"radiobutton|size|large|32768", "radiobutton|size|large|32768"}},
        {"a radio button valued Off",
         [](PDFDocument& doc, const Refuse& refuse) {
             refuse([&] { radio(doc, u"size", u"Off", true, 40); });
             radio(doc, u"size", u"large", true, 80);
         },
         24100, {}, {"size|/large|/large"}, {"size|large|large"}, {"radiobutton|size|large|32768"}},
        {"a check box whose on state is Off, checked",
         [](PDFDocument& doc, const Refuse&) { checkBox(doc, u"agree", u"Off", true); },
         0, {messageWith(24101)}, {"agree|/Yes|/Yes"}, {"agree|Yes|Yes"}, {"checkbox|agree|Yes|0"}},
        {"a check box whose on state is Off, unchecked",
         [](PDFDocument& doc, const Refuse&) { checkBox(doc, u"agree", u"Off", false); },
         0, {messageWith(24101)}, {"agree|/Off|/Off"}, {"agree|Off|Yes"}, {"checkbox|agree|Off|0"}},
        {"a check box with its own on state",
         [](PDFDocument& doc, const Refuse&) { checkBox(doc, u"agree", u"Accepted", true); },
         0, {}, {"agree|/Accepted|/Accepted"}, {"agree|Accepted|Accepted"}, {"checkbox|agree|Accepted|0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn drawn = drawForm(c.draw);
        EXPECT_EQ(drawn.refusal, c.refusal);
        EXPECT_EQ(drawn.warnings, c.warnings);
        const auto file = checkPdf(drawn.pdf);
        EXPECT_EQ(qpdfWidgets(file), c.qpdf);
        EXPECT_EQ(mupdfWidgets(file), c.mupdf);
        if (pdfJsAvailable()) {
            EXPECT_EQ(pdfJsWidgets(file), c.pdfJs);
        }
    }
    if (!pdfJsAvailable())
        GTEST_SKIP() << "node is not installed: pdf.js was left out";
}

TEST(FieldReaders, TextsKeepTheirValueAndWarnOfWhatTheirLookCannotShow)
{
    const auto textField = [](PDFDocument& doc, const char16_t* field, const char16_t* text, bool multiline, bool password) {
        Core::String name = field, value = text;
        Drawing::RectF rect(40, 40, 200, 40);
        XFormTriggerList actions;
        doc.drawTextField(name, value, 0, multiline, password, rect, nullptr, nullptr, actions, Drawing::Matrix(),
                          makeSmart<Drawing::Font>(u"DejaVu Sans", 10), true);
    };
    const struct {
        const char* name;
        std::function<void(PDFDocument&)> draw;
        std::vector<std::string> warnings;
        std::vector<std::string> qpdf;
        std::vector<std::string> pdfJs;
        std::vector<std::string> mupdf;
    } cases[] = {
        // The value is written in PDFDocEncoding, whose bytes qpdf hands on as they are.
        {"a value within WinAnsi", [&](PDFDocument& doc) { textField(doc, u"city", u"Caf\u00e9 \u20ac 5", false, false); },
         {}, {"city|Caf\xe9 \xa0 5|"}, {"city|Caf\u00e9 \u20ac 5|"}, {"text|city|Caf\u00e9 \u20ac 5|0"}},
        {"a value beyond it",
         [&](PDFDocument& doc) { textField(doc, u"city", u"Caf\u00e9 \u20ac \u0141\u00f3d\u017a \u0141", false, false); },
         {messageWith(24110, Core::String(u"city"), Core::String(u"\u0141\u017a"))},
         {"city|Caf\u00e9 \u20ac \u0141\u00f3d\u017a \u0141|"}, {"city|Caf\u00e9 \u20ac \u0141\u00f3d\u017a \u0141|"},
         {"text|city|Caf\u00e9 \u20ac \u0141\u00f3d\u017a \u0141|0"}},
        {"a character beyond the basic plane",
         [&](PDFDocument& doc) { textField(doc, u"mood", u"ok \U0001F600", false, false); },
         {messageWith(24110, Core::String(u"mood"), Core::String(u"\U0001F600"))}, {"mood|ok \U0001F600|"},
         {"mood|ok \U0001F600|"}, {"text|mood|ok \U0001F600|0"}},
        {"lines of a multiline value",
         [&](PDFDocument& doc) { textField(doc, u"note", u"one\rtwo", true, false); },
         {}, {"note|one\rtwo|"}, {"note|one\rtwo|"}, {"text|note|one\rtwo|4096"}},
        {"a password, shown as bullets",
         [&](PDFDocument& doc) { textField(doc, u"pin", u"\u0141\u017a", false, true); },
         {}, {"pin||"}, {"pin||"}, {"text|pin||8192"}},
        {"a button caption",
         [](PDFDocument& doc) {
             Core::String name = u"go", caption = u"\u03a9 Go";
             Drawing::RectF rect(40, 40, 120, 24);
             XFormTriggerList actions;
             doc.drawButton(name, caption, rect, nullptr, nullptr, actions, makeSmart<Drawing::Font>(u"DejaVu Sans", 10),
                            Drawing::Matrix(), true);
         },
         {messageWith(24110, Core::String(u"go"), Core::String(u"\u03a9"))}, {"go||"}, {"go|null|"}, {"button|go||65536"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Drawn drawn = drawForm([&c](PDFDocument& doc, const Refuse&) { c.draw(doc); });
        EXPECT_EQ(drawn.warnings, c.warnings);
        const auto file = checkPdf(drawn.pdf);
        EXPECT_EQ(qpdfWidgets(file), c.qpdf);
        EXPECT_EQ(mupdfWidgets(file), c.mupdf);
        if (pdfJsAvailable()) {
            EXPECT_EQ(pdfJsWidgets(file), c.pdfJs);
        }
    }
    if (!pdfJsAvailable())
        GTEST_SKIP() << "node is not installed: pdf.js was left out";
}

TEST(FieldReaders, EachTriggerRunsTheLastActionGivenForIt)
{
    XFormTriggerList actions = {{1, Focus}, {2, Focus}, {1, Blur}, {9, Focus}, {2, MouseUp}, {1, MouseUp}};
    const Drawn drawn = drawForm([&actions](PDFDocument& doc, const Refuse&) {
        doc.insertScript(u"first();", false, 1);
        doc.insertScript(u"second();", false, 2);
        Core::String name = u"city", value = u"";
        Drawing::RectF rect(40, 40, 120, 24);
        doc.drawTextField(name, value, 0, false, false, rect, nullptr, nullptr, actions, Drawing::Matrix(),
                          makeSmart<Drawing::Font>(u"Helvetica", 10), true);
    });
    EXPECT_TRUE(drawn.warnings.empty());
    // qpdf warns of a key given twice: the readers' check catches a second entry.
    const auto file = checkPdf(drawn.pdf);
    const json objects = qpdfObjects(file);
    const json pages = qpdfJson(file, {"--json-key=pages"})["pages"];
    const json& widget = resolve(objects, resolve(objects, pages[0]["object"])["/Annots"][0]);
    std::map<std::string, std::string> scripts;
    for (const auto& [key, action] : widget["/AA"].items())
        scripts[key] = streamData(objects, resolve(objects, action)["/JS"]);
    // The unknown script 9 is no action: Focus keeps script 2.
    EXPECT_EQ(scripts, (std::map<std::string, std::string>{{"/Bl", "first();"}, {"/Fo", "second();"}, {"/U", "first();"}}));
    if (!pdfJsAvailable())
        GTEST_SKIP() << "node is not installed: pdf.js was left out";
    const json fields = pdfJsFields(file);
    ASSERT_FALSE(fields.is_null());
    EXPECT_EQ(fields["pages"][0][0]["actions"],
              json::parse(R"({"Blur": ["first();"], "Focus": ["second();"], "Mouse Up": ["first();"]})"));
}

} // namespace
