#include <gtest/gtest.h>

#include "interactive/FormFieldFixture.h"
#include "interactive/PDFButtonResource.h"
#include "interactive/PDFRadioButtonParentResource.h"
#include "interactive/PDFRadioButtonResource.h"
#include "interactive/PDFSubmitButtonResource.h"
#include "interactive/XFormObject.h"
#include "support/ConformanceCheck.h"
#include "support/Readers.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using nlohmann::json;

SmartPtr<Drawing::Font> sans()
{
    return makeSmart<Drawing::Font>(Core::String(u"DejaVu Sans"), 10.0f);
}

std::string number(const SmartPtr<PDFObject>& object)
{
    return std::to_string(object->getObjectNumber());
}

SmartPtr<PDFButtonResource> addButton(FormFieldFile& file, const SmartPtr<PDFFormResource>& form, const char16_t* name,
                                      bool editable = true, Drawing::RectF rect = {10, 20, 100, 40})
{
    return file.add<PDFButtonResource>(form, Core::String(name), rect, rgbColor(0, 0, 128), rgbColor(200, 220, 255),
                                       Core::String(u"Press"), XFormTriggerList{}, sans(), editable);
}

SmartPtr<PDFSubmitButtonResource> addSubmit(FormFieldFile& file, const SmartPtr<PDFFormResource>& form,
                                            const char16_t* name, const char16_t* url, bool editable = true)
{
    return file.add<PDFSubmitButtonResource>(form, Core::String(name), Drawing::RectF(10, 100, 100, 40), nullptr, nullptr,
                                             Core::String(u"Send"), XFormTriggerList{}, sans(), Core::String(url), editable);
}

// The widget dictionary of a push button, numbers filled in.
std::string pushButtonBody(const SmartPtr<PDFFormResource>& form, const FormFieldFile& file, const char* name,
                           const char* rect, int flags, const SmartPtr<XFormObject>& appearance)
{
    return "<<\n/Type /Annot\n/Subtype /Widget\n/Parent " + number(form) + " 0 R\n/Rect [ " + rect + " ]\n/P " +
           number(file.page) + " 0 R\n/FT /Btn\n/T (" + name + ")\n/Ff " + std::to_string(flags) + "\n/F 4\n/AP\n<<\n/N " +
           number(appearance) + " 0 R\n>>\n>>\n";
}

TEST(Button, PushButtonIsOneWidgetWithItsFace)
{
    FormFieldFile file;
    const SmartPtr<PDFFormResource> form = file.beginForm();
    const auto editable = addButton(file, form, u"go");
    const auto readOnly = addButton(file, form, u"locked", false, {10, 80, 100, 40});
    // Numbered before its appearance.
    EXPECT_LT(editable->getObjectNumber(), editable->getAppearance()->getObjectNumber());
    file.endForm(form);
    const std::string pdf = file.finish();

    EXPECT_EQ(objectBody(pdf, editable->getObjectNumber()),
              pushButtonBody(form, file, "go", "6.5 796 83.5 828", 65536, editable->getAppearance()));
    EXPECT_EQ(objectBody(pdf, readOnly->getObjectNumber()),
              pushButtonBody(form, file, "locked", "6.5 751 83.5 783", 65537, readOnly->getAppearance()));
    // The face follows its widget.
    EXPECT_LT(objectOffset(pdf, editable->getObjectNumber()), objectOffset(pdf, editable->getAppearance()->getObjectNumber()));
    EXPECT_NE(objectNumbered(pdf, editable->getAppearance()->getObjectNumber()).find("/BBox [0 0 75 30]\n"), std::string::npos);

    const auto checked = checkPdf(pdf);
    EXPECT_EQ(mupdfWidgets(checked.path()), (std::vector<std::string>{"button|go||65536", "button|locked||65537"}));
    // The face is what viewers show: its tinted inner area lies inside the widget rectangle.
    const Raster page = render(checked.path(), 1, 72);
    const auto [r, g, b] = page.pixel(20, 842 - 796 - 8);
    EXPECT_LT(r, 250);
    EXPECT_GT(b, r);
}

TEST(Button, SubmitWithoutAddressIsAPushButton)
{
    FormFieldFile file;
    const SmartPtr<PDFFormResource> form = file.beginForm();
    const auto submit = addSubmit(file, form, u"send", u"", false);
    file.endForm(form);
    const std::string pdf = file.finish();
    EXPECT_EQ(objectBody(pdf, submit->getObjectNumber()),
              pushButtonBody(form, file, "send", "6.5 736 83.5 768", 65537, submit->getAppearance()));
    checkPdf(pdf);
}

TEST(Button, SubmitSendsEveryFieldOfItsFormAndItsRadioGroups)
{
    FormFieldFile file;
    const SmartPtr<PDFFormResource> form = file.beginForm();
    const auto t1 = addButton(file, form, u"t1");
    const auto t2 = addButton(file, form, u"t2", true, {10, 60, 100, 40});
    const auto submit = addSubmit(file, form, u"send", u"https://example.org/form handler/é?x=(1)");
    const auto addRadio = [&](const char16_t* name, const char16_t* value, float y) {
        const auto radio = makeSmart<PDFRadioButtonResource>(file.trailer, form, static_cast<std::uint32_t>(file.page->getObjectNumber()),
                                                             file.page->getSize(), Core::String(name), Drawing::RectF(200, y, 20, 20),
                                                             nullptr, nullptr, Core::String(value), XFormTriggerList{}, true, false);
        form->addRadioButton(radio);
        file.page->addWidget(radio);
    };
    addRadio(u"r", u"one", 20);
    addRadio(u"r", u"two", 50);
    addRadio(u"a", u"only", 80);
    // Drawn after the button, and still sent.
    const auto later = addButton(file, form, u"later", true, {10, 160, 100, 40});
    file.endForm(form);
    const auto groups = form->getRadioGroups();
    const std::string pdf = file.finish();

    const std::string body = objectBody(pdf, submit->getObjectNumber());
    const std::string action = "/A\n<<\n/S /SubmitForm\n/F\n<<\n/FS /URL\n"
                               "/F (https://example.org/form%20handler/%C3%A9?x=\\(1\\))\n>>\n/Flags 4\n/Fields [\n" +
                               number(t1) + " 0 R\n" + number(t2) + " 0 R\n" + number(submit) + " 0 R\n" + number(later) +
                               " 0 R\n" + number(groups.at(Core::String(u"a"))) + " 0 R\n" +
                               number(groups.at(Core::String(u"r"))) + " 0 R\n]\n>>\n";
    // The action stands between the field name and the flags.
    EXPECT_NE(body.find("/T (send)\n" + action + "/Ff 65536\n"), std::string::npos) << body;

    const auto checked = checkPdf(pdf);
    const json objects = qpdfObjects(checked.path());
    const json& widget = resolve(objects, number(submit) + " 0 R");
    EXPECT_EQ(widget["/A"]["/S"], "/SubmitForm");
    EXPECT_EQ(widget["/A"]["/Fields"].size(), 6u);
}

TEST(Button, NameAndAddressAreEncryptedStrings)
{
    FormFieldFile file(Protection::Encrypted);
    const SmartPtr<PDFFormResource> form = file.beginForm();
    const auto submit = addSubmit(file, form, u"send (now)", u"https://example.org/submit");
    file.endForm(form);
    const std::string pdf = file.finish();
    EXPECT_EQ(pdf.find("example.org"), std::string::npos);
    EXPECT_EQ(pdf.find("send"), std::string::npos);
    const auto checked = checkPdf(pdf, {.password = file.password});
    const json objects = qpdfObjects(checked.path(), file.password);
    const json& widget = resolve(objects, number(submit) + " 0 R");
    EXPECT_EQ(jsonText(widget["/T"]), "send (now)");
    EXPECT_EQ(jsonText(widget["/A"]["/F"]["/F"]), "https://example.org/submit");
}

TEST(Button, FaceIsDrawnInsideTheButtonsLayer)
{
    FormFieldFile file;
    const PDFOptionalContent layer{Core::String(u"Buttons"), true};
    file.catalog->addOptionalContent(layer);
    const SmartPtr<PDFFormResource> form = file.beginForm();
    const auto button = addButton(file, form, u"go");
    button->setOptionalContent(layer);
    const auto plain = addButton(file, form, u"plain", true, {10, 80, 100, 40});
    file.endForm(form);
    const std::string pdf = file.finish();

    const std::string name = file.trailer->getOptionalContentName(layer.name).toUtf8();
    const std::string face = objectNumbered(pdf, button->getAppearance()->getObjectNumber());
    const std::size_t begin = face.find("/OC /" + name + " BDC\n");
    ASSERT_NE(begin, std::string::npos) << face;
    EXPECT_NE(face.find("EMC\n", begin), std::string::npos);
    EXPECT_EQ(objectNumbered(pdf, plain->getAppearance()->getObjectNumber()).find("BDC"), std::string::npos);

    const auto checked = checkPdf(pdf);
    const json objects = qpdfObjects(checked.path());
    const json& resources = resolve(objects, resolve(objects, number(button->getAppearance()) + " 0 R")["/Resources"]);
    EXPECT_TRUE(resources["/Properties"].contains("/" + name)) << resources.dump();
}

} // namespace
