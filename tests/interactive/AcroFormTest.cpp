#include <gtest/gtest.h>

#include <algorithm>

#include "drawpdf/core/Exception.h"
#include "interactive/FormFieldFixture.h"
#include "interactive/PDFButtonResource.h"
#include "interactive/PDFCheckBoxResource.h"
#include "interactive/PDFJavaScript.h"
#include "interactive/PDFJavaScriptResource.h"
#include "interactive/PDFRadioButtonParentResource.h"
#include "interactive/PDFRadioButtonResource.h"
#include "interactive/XFormObject.h"
#include "resources/PDFFontResource.h"
#include "support/ConformanceCheck.h"
#include "support/Readers.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using nlohmann::json;

SmartPtr<Drawing::Font> sans(float size = 10.0f)
{
    return makeSmart<Drawing::Font>(Core::String(u"DejaVu Sans"), size);
}

SmartPtr<PDFButtonResource> addButton(FormFieldFile& file, const SmartPtr<PDFFormResource>& form, const char16_t* name,
                                      Drawing::RectF rect = {10, 20, 100, 40}, XFormTriggerList actions = {})
{
    return file.add<PDFButtonResource>(form, Core::String(name), rect, nullptr, nullptr, Core::String(u"OK"), actions,
                                       sans(), true);
}

SmartPtr<PDFRadioButtonResource> addRadio(FormFieldFile& file, const SmartPtr<PDFFormResource>& form, const char16_t* name,
                                          const char16_t* value, bool editable)
{
    const SmartPtr<PDFRadioButtonResource> radio = makeSmart<PDFRadioButtonResource>(
        file.trailer, form, static_cast<std::uint32_t>(file.page->getObjectNumber()), file.page->getSize(),
        Core::String(name), Drawing::RectF(10, 300, 20, 20), nullptr, nullptr, Core::String(value), XFormTriggerList{},
        editable, false);
    form->addRadioButton(radio);
    file.page->addWidget(radio);
    return radio;
}

std::string reference(const SmartPtr<PDFObject>& object)
{
    return std::to_string(object->getObjectNumber()) + " 0 R ";
}

// The /DR entries of every resource of the manager registered under the font's key.
std::string resourceEntries(const PDFTrailer& trailer, const Drawing::Font& font)
{
    std::string entries;
    for (const SmartPtr<PDFFontResource>& resource : trailer.getFont(font.getHashKey())->getResources())
        entries += "/" + resource->getName().toUtf8() + " " + std::to_string(resource->getObjectNumber()) + " 0 R\n";
    return entries;
}

// qpdf's full names of the document's terminal fields, sorted.
std::vector<std::string> qpdfFieldNames(const std::string& path, const Password& password = {})
{
    std::vector<std::string> names;
    const json form = qpdfJson(path, {"--json-key=acroform"}, password);
    for (const json& field : form["acroform"]["fields"])
        names.push_back(field["fullname"]);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AcroForm, ListsFontsOnceAndFormsInTheOrderTheyClose)
{
    FormFieldFile file;
    const SmartPtr<PDFFormResource> outer = file.beginForm();
    const SmartPtr<PDFButtonResource> first = addButton(file, outer, u"first");
    const SmartPtr<PDFFormResource> inner = file.beginForm();
    const SmartPtr<Drawing::Font> font = sans(12.0f);
    file.trailer->getAcroForm()->addFont(font);
    const auto box = file.add<PDFCheckBoxResource>(inner, Core::String(u"box"), Drawing::RectF(10, 100, 40, 20), nullptr,
                                                   nullptr, false, XFormTriggerList{}, Core::String(u"On"), true);
    // The same font registered again, through another font object with the same key.
    box->registerFont(sans(12.0f));
    file.endForm(inner);
    file.endForm(outer);
    EXPECT_EQ(file.trailer->getAcroForm()->getFontKeys().size(), 2u);
    const std::string pdf = file.finish();

    const std::string zapf = objectBody(pdf, box->getObjectNumber());
    const SmartPtr<Drawing::Font> markFont = makeSmart<Drawing::Font>(Core::String(u"ZapfDingbats"), 11.25f);
    EXPECT_EQ(objectBody(pdf, file.trailer->getAcroForm()->getObjectNumber()),
              "<<\n/DR\n<<\n/Font\n<<\n" + resourceEntries(*file.trailer, *font) +
                  resourceEntries(*file.trailer, *markFont) + ">>\n>>\n/Fields [ " + reference(inner) + reference(outer) +
                  " ]\n>>\n");
    EXPECT_EQ(objectBody(pdf, outer->getObjectNumber()), "<<\n/Kids [ " + reference(first) + "]\n>>\n");
    EXPECT_EQ(objectBody(pdf, inner->getObjectNumber()), "<<\n/Kids [ " + reference(box) + "]\n>>\n");
    EXPECT_NE(objectBody(pdf, 1).find("/AcroForm " + std::to_string(file.trailer->getAcroForm()->getObjectNumber()) +
                                      " 0 R\n"),
              std::string::npos);
    // Each form is written after the AcroForm, its fields after it.
    EXPECT_LT(objectOffset(pdf, file.trailer->getAcroForm()->getObjectNumber()), objectOffset(pdf, inner->getObjectNumber()));
    EXPECT_LT(objectOffset(pdf, inner->getObjectNumber()), objectOffset(pdf, box->getObjectNumber()));
    EXPECT_LT(objectOffset(pdf, box->getObjectNumber()), objectOffset(pdf, outer->getObjectNumber()));

    const auto checked = checkPdf(pdf);
    EXPECT_EQ(qpdfFieldNames(checked.path()), (std::vector<std::string>{"box", "first"}));
    EXPECT_EQ(mupdfWidgets(checked.path()), (std::vector<std::string>{"button|first||65536", "checkbox|box|Off|0"}));
}

TEST(AcroForm, WithoutFormsHasEmptyResourcesAndFields)
{
    FormFieldFile file;
    file.trailer->ensureAcroForm();
    EXPECT_EQ(file.trailer->ensureAcroForm(), file.trailer->getAcroForm());
    const std::string pdf = file.finish();
    EXPECT_EQ(objectBody(pdf, file.trailer->getAcroForm()->getObjectNumber()),
              "<<\n/DR\n<<\n/Font\n<<\n>>\n>>\n/Fields [  ]\n>>\n");
    checkPdf(pdf);
}

TEST(AcroForm, RadioGroupsAreRootFieldsInNameOrder)
{
    FormFieldFile file;
    const SmartPtr<PDFFormResource> form = file.beginForm();
    const auto b1 = addRadio(file, form, u"b", u"one", false);
    const auto a = addRadio(file, form, u"a", u"only", true);
    const auto b2 = addRadio(file, form, u"b", u"two", true);
    // A null button changes nothing.
    EXPECT_THROW(form->addRadioButton(nullptr), Core::NullPointerException);
    file.endForm(form);

    const auto groups = form->getRadioGroups();
    ASSERT_EQ(groups.size(), 2u);
    const SmartPtr<PDFRadioButtonParentResource> groupA = groups.at(Core::String(u"a"));
    const SmartPtr<PDFRadioButtonParentResource> groupB = groups.at(Core::String(u"b"));
    EXPECT_EQ(groupB->getKids(), (std::vector<SmartPtr<PDFRadioButtonResource>>{b1, b2}));
    EXPECT_EQ(b2->getParent(), groupB.get());
    EXPECT_TRUE(form->getFields().empty());

    const std::string pdf = file.finish();
    // A form of radio buttons only has no kids of its own; its groups follow it in the file.
    EXPECT_EQ(objectBody(pdf, form->getObjectNumber()), "<<\n/Kids [ ]\n>>\n");
    EXPECT_NE(objectBody(pdf, file.trailer->getAcroForm()->getObjectNumber())
                  .find("/Fields [ " + reference(form) + reference(groupA) + reference(groupB) + " ]\n"),
              std::string::npos);
    EXPECT_LT(objectOffset(pdf, form->getObjectNumber()), objectOffset(pdf, groupA->getObjectNumber()));
    EXPECT_LT(objectOffset(pdf, groupA->getObjectNumber()), objectOffset(pdf, groupB->getObjectNumber()));
    // The group takes its read-only flag from its first button.
    EXPECT_NE(objectBody(pdf, groupB->getObjectNumber()).find("/Ff 32769\n"), std::string::npos);

    const auto checked = checkPdf(pdf);
    EXPECT_EQ(qpdfFieldNames(checked.path()), (std::vector<std::string>{"a", "b", "b"}));
}

TEST(FormField, WidgetRectangleIsInPointsFlippedAndOnePointWider)
{
    const struct {
        Drawing::RectF rect;
        float pageHeight;
        const char* entry;
        Drawing::RectF box;
    } cases[] = {
        {{10, 20, 100, 40}, 842, "/Rect [ 6.5 796 83.5 828 ]\n", {0, 0, 75, 30}},
        {{0, 0, 4, 2}, 100, "/Rect [ -1 97.5 4 101 ]\n", {0, 0, 3, 1.5f}},
        {{-8, 4, 8, 4}, 595, "/Rect [ -7 588 1 593 ]\n", {0, 0, 6, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        FormFieldFile file(Protection::None, PlainPDF, {595, c.pageHeight});
        const SmartPtr<PDFFormResource> form = file.beginForm();
        const auto button = addButton(file, form, u"b", c.rect);
        file.endForm(form);
        EXPECT_EQ(button->getAppearance()->getRect(), c.box);
        const std::string pdf = file.finish();
        EXPECT_NE(objectBody(pdf, button->getObjectNumber()).find(c.entry), std::string::npos);
        checkPdf(pdf);
    }
}

TEST(FormField, AdditionalActionsNameEachScriptOnce)
{
    const auto bad = static_cast<XFormTriggerAction>(9);
    const struct {
        XFormTriggerList actions;
        int standard;
        const char* expected;
    } cases[] = {
        {{}, PlainPDF, ""},
        {{{-1, Focus}, {-1, Blur}}, PlainPDF, "/AA\n<<\n>>\n"},
        {{{12, MouseUp}, {13, MouseDown}, {-1, Enter}, {14, Enter}, {15, Exit}, {16, Focus}, {17, Blur}, {18, bad}},
         PlainPDF,
         "/AA\n<<\n/U 12 0 R\n/D 13 0 R\n/E 14 0 R\n/X 15 0 R\n/Fo 16 0 R\n/Bl 17 0 R\n/ 18 0 R\n>>\n"},
        // PDF/A-1 forbids additional actions on widgets.
        {{{12, MouseUp}}, PDFA1b, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        FormFieldFile file(Protection::None, c.standard);
        const SmartPtr<PDFFormResource> form = file.beginForm();
        const auto button = addButton(file, form, u"b", {10, 20, 100, 40}, c.actions);
        const auto sink = makeSmart<Core::IO::MemoryStream>();
        button->writeAdditionalActions(makeSmart<PDFStream>(sink));
        EXPECT_EQ(std::string(sink->bytes().begin(), sink->bytes().end()), c.expected);
    }
}

TEST(FormField, ActionsReachTheirScriptsInReaders)
{
    FormFieldFile file;
    const auto script = makeSmart<PDFJavaScript>(file.trailer.get(), Core::String(u"app.alert('focus');"));
    const auto text = makeSmart<PDFJavaScriptResource>(file.trailer.get(), script);
    file.trailer->addScript(text);
    const SmartPtr<PDFFormResource> form = file.beginForm();
    const auto button = addButton(file, form, u"b", {10, 20, 100, 40}, {{script->getObjectNumber(), Focus}, {-1, Blur}});
    file.endForm(form);
    script->write(file.out, text->getObjectNumber());
    const std::string pdf = file.finish();
    const auto checked = checkPdf(pdf);
    const json objects = qpdfObjects(checked.path());
    const json& widget = resolve(objects, std::to_string(button->getObjectNumber()) + " 0 R");
    EXPECT_EQ(widget["/AA"].size(), 1u);
    EXPECT_EQ(resolve(objects, widget["/AA"]["/Fo"])["/S"], "/JavaScript");
}

TEST(FormField, NamesAreEscapedAndEncryptedLikeOtherStrings)
{
    for (const Protection protection : everyProtection) {
        SCOPED_TRACE(static_cast<int>(protection));
        FormFieldFile file(protection);
        const SmartPtr<PDFFormResource> form = file.beginForm();
        const auto plain = addButton(file, form, u"a(b)\\c");
        const auto wide = addButton(file, form, u"名前", {10, 80, 100, 40});
        file.endForm(form);
        const std::string pdf = file.finish();
        if (protection == Protection::None) {
            EXPECT_NE(objectBody(pdf, plain->getObjectNumber()).find("/T (a\\(b\\)\\\\c)\n"), std::string::npos);
        } else if (protection == Protection::Encrypted) {
            EXPECT_EQ(pdf.find("a\\(b"), std::string::npos);
        }
        const auto checked = checkPdf(pdf, {.password = file.password});
        EXPECT_EQ(qpdfFieldNames(checked.path(), file.password), (std::vector<std::string>{"a(b)\\c", "名前"}));
    }
}

TEST(FormField, RegisteringAFontNeedsAForm)
{
    FormFieldFile file;
    const auto orphan = makeSmart<PDFButtonResource>(file.trailer, nullptr, 3u, Drawing::SizeF(595, 842), Core::String(u"b"),
                                                     Drawing::RectF(0, 0, 10, 10), nullptr, nullptr, Core::String(),
                                                     XFormTriggerList{}, sans(), true);
    EXPECT_THROW(orphan->registerFont(sans()), Core::NullPointerException);
    EXPECT_EQ(file.trailer->getAcroForm(), nullptr);
}

} // namespace
