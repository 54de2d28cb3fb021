#include <gtest/gtest.h>

#include "drawpdf/PDFDocument.h"
#include "interactive/FormFieldFixture.h"
#include "interactive/PDFCheckBoxResource.h"
#include "interactive/XFormObject.h"
#include "resources/PDFFontResource.h"
#include "support/ConformanceCheck.h"
#include "support/Readers.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using nlohmann::json;

std::string number(const SmartPtr<PDFObject>& object)
{
    return std::to_string(object->getObjectNumber());
}

struct Box {
    bool checked = false;
    const char16_t* onState = u"";
    bool editable = true;
    Drawing::RectF rect = {10, 20, 40, 20};
    SmartPtr<Drawing::Color> foreground = nullptr;
};

SmartPtr<PDFCheckBoxResource> addBox(FormFieldFile& file, const SmartPtr<PDFFormResource>& form, const char16_t* name,
                                     const Box& box)
{
    return file.add<PDFCheckBoxResource>(form, Core::String(name), box.rect, box.foreground, nullptr, box.checked,
                                         XFormTriggerList{}, Core::String(box.onState), box.editable);
}

// The resource name the mark's font has in the document: ZapfDingbats at the given size.
std::string markFontName(const PDFTrailer& trailer, float size)
{
    const Drawing::Font font(Core::String(u"ZapfDingbats"), size);
    return trailer.getFont(font.getHashKey())->getResources().front()->getName().toUtf8();
}

TEST(CheckBox, WritesItsStatesInOrder)
{
    const struct {
        Box box;
        const char* state;  // the on-state name as written
        const char* value;  // /V and /AS
        int flags;
    } cases[] = {
        {{false, u"", true}, "Yes", "Off", 0},
        {{true, u"Accepted", false}, "Accepted", "Accepted", 1},
        // A host name becomes a PDF name, escaped.
        {{true, u"Oui merci/ä", true}, "Oui#20merci#2F#C3#A4", "Oui#20merci#2F#C3#A4", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        FormFieldFile file;
        const SmartPtr<PDFFormResource> form = file.beginForm();
        const auto box = addBox(file, form, u"agree", c.box);
        file.endForm(form);
        const std::string pdf = file.finish();
        EXPECT_EQ(objectBody(pdf, box->getObjectNumber()),
                  "<<\n/Type /Annot\n/Subtype /Widget\n/Parent " + number(form) + " 0 R\n/Rect [ 6.5 811 38.5 828 ]\n/P " +
                      number(file.page) + " 0 R\n/FT /Btn\n/V /" + c.value + "\n/Ff " + std::to_string(c.flags) +
                      "\n/F 4\n/DA(/" + markFontName(*file.trailer, 11.25f) + " 11.25 Tf 0 0 0 rg )\n/T (agree)\n/AP\n<<\n/N\n<<\n/" +
                      c.state + " " + number(box->getOnAppearance()) + " 0 R\n/Off " + number(box->getOffAppearance()) +
                      " 0 R\n>>\n>>\n/AS /" + c.value + "\n>>\n");
        const auto checked = checkPdf(pdf);
        const json objects = qpdfObjects(checked.path());
        EXPECT_EQ(resolve(objects, number(box) + " 0 R")["/AP"]["/N"].size(), 2u);
    }
}

TEST(CheckBox, MarkFontIsSizedByTheBoxAndListedInTheFormResources)
{
    const struct {
        Drawing::RectF rect;
        SmartPtr<Drawing::Color> foreground;
        Drawing::RectF appearance;
        float size;
        const char* colour;
    } cases[] = {
        {{10, 20, 40, 20}, nullptr, {0, 0, 30, 15}, 11.25f, "0 0 0"},
        {{10, 20, 16, 24}, rgbColor(255, 128, 0), {0, 0, 12, 18}, 9.0f, "1 0.502 0"},
        {{10, 20, 20, 20}, Drawing::Color::fromRGB(0, 0, 255), {0, 0, 15, 15}, 11.25f, "0 0 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        FormFieldFile file;
        const SmartPtr<PDFFormResource> form = file.beginForm();
        const auto box = addBox(file, form, u"box", {true, u"On", true, c.rect, c.foreground});
        file.endForm(form);
        EXPECT_EQ(box->getOnAppearance()->getRect(), c.appearance);
        const std::string pdf = file.finish();
        const std::string font = markFontName(*file.trailer, c.size);
        std::string size;
        Core::Format::append(size, "{0}", c.size);
        EXPECT_NE(objectBody(pdf, box->getObjectNumber()).find("/DA(/" + font + " " + size + " Tf " + c.colour + " rg )\n"),
                  std::string::npos);

        const auto checked = checkPdf(pdf);
        const json objects = qpdfObjects(checked.path());
        // The font /DA names stands in /DR and in the resources the mark is drawn with.
        const json& acroForm = resolve(objects, number(file.trailer->getAcroForm()) + " 0 R");
        EXPECT_TRUE(acroForm["/DR"]["/Font"].contains("/" + font)) << acroForm.dump();
        const json& onResources = resolve(objects, resolve(objects, number(box->getOnAppearance()) + " 0 R")["/Resources"]);
        EXPECT_EQ(onResources["/Font"]["/" + font], acroForm["/DR"]["/Font"]["/" + font]);
    }
}

TEST(CheckBox, ViewersShowTheMarkOfTheCurrentState)
{
    FormFieldFile file;
    const SmartPtr<PDFFormResource> form = file.beginForm();
    addBox(file, form, u"on", {true, u"Yes", true, {100, 100, 40, 40}});
    addBox(file, form, u"off", {false, u"Yes", true, {200, 100, 40, 40}});
    file.endForm(form);
    const auto checked = checkPdf(file.finish());
    EXPECT_EQ(mupdfWidgets(checked.path()), (std::vector<std::string>{"checkbox|on|Yes|0", "checkbox|off|Off|0"}));
    // Boxes of 30 points from (75, 75) and (150, 75): count the dark pixels each shows.
    for (const Raster& page : {render(checked.path(), 1, 72), renderMupdf(checked.path(), 1, 72)}) {
        const auto darkIn = [&page](int left) {
            int dark = 0;
            for (int y = 76; y < 105; ++y)
                for (int x = left + 1; x < left + 30; ++x)
                    dark += page.pixel(x, y).r < 100 ? 1 : 0;
            return dark;
        };
        EXPECT_GT(darkIn(75), 30);
        EXPECT_EQ(darkIn(150), 0);
    }
}

TEST(CheckBox, ButtonsAndBoxesKeepPDFA1)
{
    // Scripts are refused here, so the trigger resolves to none; PDF/A-1 allows no /AA on widgets at all.
    LogCapture log;
    const std::string pdf = writeDocument({{595, 842}}, [](PDFDocument& doc, int) {
        doc.insertScript(u"app.alert('no scripts in PDF/A');", false, 1);
        doc.beginForm();
        Core::String name = u"agree";
        Drawing::RectF rect(10, 20, 40, 20);
        XFormTriggerList actions = {{1, MouseUp}};
        doc.drawCheckbox(name, true, rect, nullptr, nullptr, actions, Drawing::Matrix(), Core::String(u"Yes"), true);
        Core::String button = u"go";
        Core::String caption = u"Go";
        Drawing::RectF buttonRect(10, 80, 100, 40);
        doc.drawButton(button, caption, buttonRect, nullptr, nullptr, actions,
                       makeSmart<Drawing::Font>(Core::String(u"DejaVu Sans"), 10.0f), Drawing::Matrix(), true);
        doc.endForm();
    }, uncompressed(PDFA1b));
    EXPECT_EQ(pdf.find("/AA"), std::string::npos);
    expectPdfA1(pdf, 'B');
}

} // namespace
