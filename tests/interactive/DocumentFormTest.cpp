#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <regex>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/FileReadBack.h"
#include "support/Readers.h"
#include "support/Refusal.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using nlohmann::json;

const Drawing::SizeF a4(595.0f, 842.0f);

SmartPtr<Drawing::Font> helvetica()
{
    return makeSmart<Drawing::Font>(Core::String(u"Helvetica"), 10.0f);
}

SmartPtr<Drawing::Color> blue()
{
    return Drawing::Color::fromRGB(0, 0, 200);
}

// One field of each kind, by a short name, drawn with the host's own arguments.
struct FieldCall {
    const char* kind;
    std::function<void(PDFDocument&, Drawing::RectF&, XFormTriggerList&, Drawing::Matrix)> draw;
};

const std::vector<FieldCall>& everyKind()
{
    static const std::vector<FieldCall> calls = {
        {"button", [](PDFDocument& doc, Drawing::RectF& rect, XFormTriggerList& actions, Drawing::Matrix matrix) {
             Core::String name = u"push", caption = u"Push";
             doc.drawButton(name, caption, rect, blue(), nullptr, actions, helvetica(), matrix, true);
         }},
        {"submit", [](PDFDocument& doc, Drawing::RectF& rect, XFormTriggerList& actions, Drawing::Matrix matrix) {
             Core::String name = u"send", caption = u"Send";
             doc.drawSubmit(name, caption, rect, blue(), nullptr, actions, helvetica(), matrix,
                            u"https://example.com/submit", u"unusedTarget", true);
         }},
        {"checkbox", [](PDFDocument& doc, Drawing::RectF& rect, XFormTriggerList& actions, Drawing::Matrix matrix) {
             Core::String name = u"agree";
             doc.drawCheckbox(name, true, rect, blue(), nullptr, actions, matrix, u"Yes", true);
         }},
        {"text", [](PDFDocument& doc, Drawing::RectF& rect, XFormTriggerList& actions, Drawing::Matrix matrix) {
             Core::String name = u"city", value = u"Lyon";
             doc.drawTextField(name, value, 0, false, false, rect, blue(), nullptr, actions, matrix, helvetica(), true);
         }},
        {"signature", [](PDFDocument& doc, Drawing::RectF& rect, XFormTriggerList& actions, Drawing::Matrix matrix) {
             Core::String name = u"signHere", value = u"";
             doc.drawSignatureField(name, value, 0, false, false, rect, blue(), nullptr, actions, matrix, helvetica(), true);
         }},
        {"radio", [](PDFDocument& doc, Drawing::RectF& rect, XFormTriggerList& actions, Drawing::Matrix matrix) {
             Core::String name = u"size", value = u"large";
             doc.drawRadioButton(name, value, rect, blue(), nullptr, actions, matrix, true, true);
         }},
    };
    return calls;
}

const FieldCall& kind(std::string_view name)
{
    for (const FieldCall& call : everyKind())
        if (name == call.kind)
            return call;
    throw std::logic_error("no such field kind");
}

void drawField(PDFDocument& doc, std::string_view name, Drawing::RectF rect = Drawing::RectF(40, 40, 120, 24),
               Drawing::Matrix matrix = Drawing::Matrix())
{
    XFormTriggerList actions;
    kind(name).draw(doc, rect, actions, matrix);
}

// A one-page document: body draws after the page has started; the page is ended for it.
std::string writeForms(const std::function<void(PDFDocument&)>& body, PDFSettings settings = uncompressed())
{
    MemoryDocument file(std::move(settings));
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.startPage(a4);
    doc.setTransform(Drawing::Matrix());
    body(doc);
    doc.endPage();
    doc.endDocument();
    return file.bytes();
}

std::vector<int> referencesIn(const std::string& text, std::string_view key)
{
    std::vector<int> numbers;
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return numbers;
    const std::size_t open = text.find('[', at);
    const std::string list = text.substr(open + 1, text.find(']', open) - open - 1);
    const std::regex reference("([0-9]+) 0 R");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), reference); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stoi((*it)[1]));
    return numbers;
}

int numberAfter(const std::string& text, const std::string& key)
{
    std::smatch m;
    return std::regex_search(text, m, std::regex(key + " ([0-9]+) 0 R")) ? std::stoi(m[1]) : -1;
}

std::string acroFormOf(const std::string& pdf)
{
    return objectBody(pdf, numberAfter(objectBody(pdf, 1), "/AcroForm"));
}

std::vector<int> pageAnnots(const std::string& pdf)
{
    return referencesIn(objectWith(pdf, "/Type/Page\n"), "/Annots [");
}

TEST(DocumentForm, FieldsOfEveryKindJoinTheirFormAndPage)
{
    for (const FieldCall& call : everyKind()) {
        SCOPED_TRACE(call.kind);
        const std::string pdf = writeForms([&](PDFDocument& doc) {
            doc.beginForm();
            drawField(doc, call.kind);
            doc.endForm();
        });
        const std::vector<int> annots = pageAnnots(pdf);
        ASSERT_EQ(annots.size(), 1u);
        const std::string widget = objectBody(pdf, annots[0]);
        EXPECT_NE(widget.find("/Subtype /Widget"), std::string::npos);
        const std::vector<int> fields = referencesIn(acroFormOf(pdf), "/Fields [");
        ASSERT_FALSE(fields.empty());
        // The form comes first; a radio button reaches the file through its group instead of the form.
        const std::vector<int> kids = referencesIn(objectBody(pdf, fields[0]), "/Kids [");
        if (std::string_view(call.kind) == "radio") {
            EXPECT_TRUE(kids.empty());
            ASSERT_EQ(fields.size(), 2u);
            EXPECT_EQ(referencesIn(objectBody(pdf, fields[1]), "/Kids ["), annots);
            EXPECT_EQ(numberAfter(widget, "/Parent"), fields[1]);
        } else {
            EXPECT_EQ(kids, annots);
        }
        EXPECT_EQ(freeEntries(pdf), 1);
        checkPdf(pdf);
    }
}

TEST(DocumentForm, WithoutAnOpenFormOnlyAWarning)
{
    const std::string empty = writeForms([](PDFDocument&) {});
    for (const FieldCall& call : everyKind()) {
        SCOPED_TRACE(call.kind);
        LogCapture log;
        Drawing::RectF rect(40, 40, 120, 24);
        XFormTriggerList actions = {{4, Focus}};
        std::string pdf;
        {
            MemoryDocument file(uncompressed());
            PDFDocument& doc = *file.document;
            doc.startDocument();
            doc.insertScript(u"focus();", false, 4);
            doc.startPage(a4);
            doc.setTransform(Drawing::Matrix());
            call.draw(doc, rect, actions, Drawing::Matrix());
            // A close without an open form changes nothing either.
            doc.endForm();
            doc.endPage();
            doc.endDocument();
            pdf = file.bytes();
        }
        EXPECT_EQ(log.warnings, std::vector<std::string>{Core::String::formatS(24025).toUtf8()});
        // The triggers are resolved all the same: script 4 is the action numbered 3.
        EXPECT_EQ(actions, (XFormTriggerList{{3, Focus}}));
        // No look: the host's rectangle is as it was, and the page draws nothing.
        EXPECT_EQ(rect, Drawing::RectF(40, 40, 120, 24));
        EXPECT_EQ(contentStream(pdf), contentStream(empty));
        EXPECT_EQ(pdf.find("/AcroForm"), std::string::npos);
        EXPECT_TRUE(pageAnnots(pdf).empty());
        checkPdf(pdf);
    }
}

TEST(DocumentForm, NestedFormsEndInnerFirst)
{
    const std::string pdf = writeForms([](PDFDocument& doc) {
        doc.beginForm(); // outer, object 5
        drawField(doc, "text", Drawing::RectF(40, 40, 120, 24));
        doc.beginForm(); // inner
        drawField(doc, "checkbox", Drawing::RectF(40, 80, 20, 20));
        drawField(doc, "button", Drawing::RectF(40, 120, 80, 24));
        doc.endForm();
        drawField(doc, "submit", Drawing::RectF(40, 160, 80, 24));
        doc.endForm();
    });
    const std::vector<int> forms = referencesIn(acroFormOf(pdf), "/Fields [");
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_GT(forms[0], forms[1]) << "the inner form was opened later, and is listed first";
    const std::vector<int> inner = referencesIn(objectBody(pdf, forms[0]), "/Kids [");
    const std::vector<int> outer = referencesIn(objectBody(pdf, forms[1]), "/Kids [");
    const std::vector<int> annots = pageAnnots(pdf);
    ASSERT_EQ(annots.size(), 4u);
    EXPECT_EQ(outer, (std::vector<int>{annots[0], annots[3]}));
    EXPECT_EQ(inner, (std::vector<int>{annots[1], annots[2]}));
    checkPdf(pdf);
}

TEST(DocumentForm, FormsLeftOpenAreStillWritten)
{
    // The page lists the field in /Annots when it ends, so the field must reach the file.
    LogCapture log;
    const std::string pdf = writeForms([](PDFDocument& doc) {
        doc.beginForm();
        drawField(doc, "text");
        doc.beginForm();
        drawField(doc, "radio");
    });
    EXPECT_EQ(log.warnings, std::vector<std::string>{messageWith(24112, 2)});
    const std::vector<int> forms = referencesIn(acroFormOf(pdf), "/Fields [");
    ASSERT_GE(forms.size(), 2u);
    for (const int annotation : pageAnnots(pdf))
        EXPECT_NE(objectOffset(pdf, annotation), std::string::npos) << annotation;
    EXPECT_EQ(freeEntries(pdf), 1);
    checkPdf(pdf);
}

TEST(DocumentForm, TriggersBecomeActionNumbers)
{
    XFormTriggerList actions = {{7, Focus}, {8, Blur}, {-1, MouseUp}};
    XFormTriggerList again;
    const std::string pdf = writeForms([&](PDFDocument& doc) {
        doc.insertScript(u"onFocus();", false, 7);
        doc.beginForm();
        Core::String name = u"city", value = u"";
        Drawing::RectF rect(40, 40, 120, 24);
        doc.drawTextField(name, value, 0, false, false, rect, nullptr, nullptr, actions, Drawing::Matrix(), helvetica(), true);
        // A list drawn a second time is resolved from the numbers it holds now: 3 is no script id.
        again = actions;
        Core::String second = u"town";
        rect = Drawing::RectF(40, 80, 120, 24);
        doc.drawTextField(second, value, 0, false, false, rect, nullptr, nullptr, again, Drawing::Matrix(), helvetica(), true);
        doc.endForm();
    });
    const std::vector<int> scripts = objectsWith(pdf, "/S /JavaScript\n");
    ASSERT_EQ(scripts.size(), 1u);
    const int action = scripts[0];
    ASSERT_NE(action, 7);
    EXPECT_EQ(actions, (XFormTriggerList{{action, Focus}, {-1, Blur}, {-1, MouseUp}}));
    EXPECT_EQ(again, (XFormTriggerList{{-1, Focus}, {-1, Blur}, {-1, MouseUp}}));
    const std::vector<int> annots = pageAnnots(pdf);
    ASSERT_EQ(annots.size(), 2u);
    EXPECT_NE(objectBody(pdf, annots[0]).find("/AA\n<<\n/Fo " + std::to_string(action) + " 0 R\n>>\n"), std::string::npos);
    EXPECT_NE(objectBody(pdf, annots[1]).find("/AA\n<<\n>>\n"), std::string::npos);

    const auto file = checkPdf(pdf);
    const json objects = qpdfObjects(file);
    const json& widget = resolve(objects, std::to_string(annots[0]) + " 0 R");
    EXPECT_EQ(resolve(objects, widget["/AA"]["/Fo"])["/S"], "/JavaScript");
}

TEST(DocumentForm, OnlyPushButtonsTakeTheOpenLayer)
{
    const std::string pdf = writeForms([](PDFDocument& doc) {
        doc.beginForm();
        doc.beginMarkOptionalContent(PDFOptionalContent{u"Screen", false});
        for (const FieldCall& call : everyKind())
            drawField(doc, call.kind, Drawing::RectF(40, 40, 60, 20));
        doc.endMarkOptionalContent();
        doc.endForm();
    });
    // The appearances of the button alone are drawn inside the layer.
    const std::vector<int> annots = pageAnnots(pdf);
    ASSERT_EQ(annots.size(), everyKind().size());
    for (std::size_t i = 0; i < annots.size(); ++i) {
        const std::string widget = objectBody(pdf, annots[i]);
        const std::vector<int> appearances = referencesIn("[" + widget.substr(widget.find("/AP")) + "]", "[");
        ASSERT_FALSE(appearances.empty());
        for (const int appearance : appearances)
            EXPECT_EQ(objectBody(pdf, appearance).find(" BDC\n") != std::string::npos, i == 0)
                << everyKind()[i].kind << " appearance " << appearance;
    }
    checkPdf(pdf);
}

TEST(DocumentForm, SubmitTargetIsWrittenNowhere)
{
    const std::string pdf = writeForms([](PDFDocument& doc) {
        doc.beginForm();
        drawField(doc, "submit");
        doc.endForm();
    });
    EXPECT_EQ(pdf.find("unusedTarget"), std::string::npos);
    EXPECT_NE(pdf.find("example.com/submit"), std::string::npos);
    checkPdf(pdf);
}

TEST(DocumentForm, LooksKeepTheHostMatrixAndShrinkTheRectangle)
{
    struct Case {
        const char* kind;
        float shrink; // per side
        bool look;
    };
    const Case cases[] = {
        {"button", 0.0f, false}, {"submit", 0.0f, false}, {"checkbox", 2.4f, true},
        {"text", 2.4f, true},    {"signature", 2.4f, true}, {"radio", 2.4f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Drawing::RectF rect(40, 40, 120, 24);
        const std::string pdf = writeForms([&](PDFDocument& doc) {
            doc.beginForm();
            XFormTriggerList actions;
            kind(c.kind).draw(doc, rect, actions, translation(10, 5));
            // The host's next drawing is placed with what the field left on the page.
            doc.setStroke(pen(1));
            doc.setFill(nullptr);
            doc.drawLine(0, 0, 1, 1);
            doc.endForm();
        });
        EXPECT_NEAR(rect.x, 40 + c.shrink, 1e-4);
        EXPECT_NEAR(rect.width, 120 - 2 * c.shrink, 1e-4);
        EXPECT_NEAR(rect.height, 24 - 2 * c.shrink, 1e-4);
        const std::string content = contentStream(pdf);
        const std::size_t lastBlock = content.rfind("q\n");
        ASSERT_NE(lastBlock, std::string::npos);
        const bool moved = content.find("1 0 0 -1 10 837 cm", lastBlock) != std::string::npos;
        EXPECT_EQ(moved, c.look);
        checkPdf(pdf);
    }
}

TEST(DocumentForm, RefusedFieldsLeaveAValidDocument)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::max();
    const std::string pdf = writeForms([&](PDFDocument& doc) {
        doc.beginForm();
        for (const FieldCall& call : everyKind()) {
            SCOPED_TRACE(call.kind);
            XFormTriggerList actions;
            // Finite numbers whose sums are not: the rectangle is checked as the field writes it.
            // And finite ones past what a reader holds as a number.
            for (const Drawing::RectF bad : {Drawing::RectF(nan, 0, 10, 10), Drawing::RectF(huge, 0, huge, 10),
                                             Drawing::RectF(0, huge, 10, huge), Drawing::RectF(1e20f, 0, 10, 10),
                                             Drawing::RectF(0, 0, 10, 1e20f)}) {
                Drawing::RectF rect = bad;
                EXPECT_THROW(call.draw(doc, rect, actions, Drawing::Matrix()), Core::InvalidArgumentException);
            }
        }
        Drawing::RectF rect(40, 40, 20, 20);
        XFormTriggerList actions;
        // Only the drawers that paint a look use the matrix.
        EXPECT_THROW(kind("checkbox").draw(doc, rect, actions, translation(nan, 0)), Core::InvalidArgumentException);
        EXPECT_THROW(kind("radio").draw(doc, rect, actions, translation(0, nan)), Core::InvalidArgumentException);
        EXPECT_NO_THROW(kind("button").draw(doc, rect, actions, translation(nan, 0)));

        Core::String name = u"field", value = u"v";
        EXPECT_THROW(doc.drawTextField(name, value, 0, false, false, rect, nullptr, nullptr, actions, Drawing::Matrix(),
                                       nullptr, true),
                     Core::InvalidArgumentException);
        EXPECT_EQ(refusalOf([&] {
                      doc.drawButton(name, value, rect, nullptr, nullptr, actions, nullptr, Drawing::Matrix(), true);
                  }),
                  24051);
        const auto missing = makeSmart<Drawing::Font>(Core::String(u"No Such Family Anywhere"), 10.0f);
        EXPECT_THROW(doc.drawSignatureField(name, value, 0, false, false, rect, nullptr, nullptr, actions,
                                            Drawing::Matrix(), missing, true),
                     Core::Exception);
        doc.endForm();
    });
    // Only the button went in; no number was taken for a refused field.
    EXPECT_EQ(pageAnnots(pdf).size(), 1u);
    EXPECT_EQ(freeEntries(pdf), 1);
    checkPdf(pdf);
}

TEST(DocumentForm, FieldsInDocumentsOfEachStandard)
{
    for (const int standard : {PDFA1b, PDFA1a, PDFX1a, TaggedPDF}) {
        SCOPED_TRACE(standard);
        const std::string pdf = writeForms([](PDFDocument& doc) {
            doc.beginForm();
            float y = 40;
            for (const FieldCall& call : everyKind()) {
                drawField(doc, call.kind, Drawing::RectF(40, y, 120, 24));
                y += 40;
            }
            doc.endForm();
        }, uncompressed(standard));
        EXPECT_EQ(pageAnnots(pdf).size(), everyKind().size());
        if (standard == PDFX1a)
            expectPdfX1a(pdf);
        else if (standard == TaggedPDF)
            checkPdf(pdf);
        else
            expectPdfA1(pdf, standard == PDFA1a ? 'A' : 'B');
    }
}

TEST(DocumentForm, NoFieldOnAnEndedPage)
{
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.startPage(a4);
    doc.endPage();
    doc.beginForm();
    for (const FieldCall& call : everyKind()) {
        SCOPED_TRACE(call.kind);
        Drawing::RectF rect(40, 40, 120, 24);
        XFormTriggerList actions;
        EXPECT_EQ(refusalOf([&] { call.draw(doc, rect, actions, Drawing::Matrix()); }), 24029);
    }
    doc.endForm();
    doc.endDocument();
    const std::string pdf = file.bytes();
    EXPECT_EQ(referencesIn(objectBody(pdf, referencesIn(acroFormOf(pdf), "/Fields [")[0]), "/Kids ["),
              std::vector<int>{});
    EXPECT_EQ(freeEntries(pdf), 1);
    checkPdf(pdf);
}

TEST(DocumentForm, NoCurrentPageThrowsAfterTheTriggersAreResolved)
{
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.insertScript(u"a();", false, 2);
    doc.beginForm();
    XFormTriggerList actions = {{2, MouseDown}};
    Drawing::RectF rect(0, 0, 10, 10);
    EXPECT_EQ(refusalOf([&] { kind("checkbox").draw(doc, rect, actions, Drawing::Matrix()); }), 24029);
    EXPECT_EQ(actions, (XFormTriggerList{{3, MouseDown}}));
    doc.endForm();
    doc.startPage(a4);
    doc.endPage();
    doc.endDocument();
    checkPdf(file.bytes());
}

} // namespace
