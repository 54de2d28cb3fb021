#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/ConformanceCheck.h"
#include "drawpdf/PDFCertId.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/TimeStamp.h"
#include "drawpdf/drawing/BookmarkNode.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/GradientBrush.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/Image.h"
#include "platform/codec/DefaultProfiles.h"
#include "support/Documents.h"
#include "support/ImageFiles.h"
#include "support/Readers.h"
#include "support/SigningIdentities.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

const Drawing::SizeF a4(595.276f, 841.89f);

SmartPtr<Drawing::Brush> fill(SmartPtr<Drawing::Color> color)
{
    return makeSmart<Drawing::SolidColorBrush>(std::move(color));
}

SmartPtr<Drawing::Image> rgbImage()
{
    Core::ByteArray pixels;
    for (int i = 0; i < 16; ++i)
        pixels.append(std::string_view(i % 2 ? "\xFF\x00\x00" : "\x00\x00\xFF", 3));
    return Drawing::Image::fromPixels(4, 4, 8, Drawing::ColorSpace::getDeviceRGB(), pixels);
}

SmartPtr<Drawing::Image> cmykImage()
{
    Core::ByteArray pixels;
    for (int i = 0; i < 16; ++i)
        pixels.append(std::string_view(i % 2 ? "\x00\xFF\xFF\x00" : "\xFF\x00\x00\x00", 4));
    return Drawing::Image::fromPixels(4, 4, 8, Drawing::ColorSpace::getDeviceCMYK(), pixels);
}

SmartPtr<Drawing::Image> iccImage(const Core::ByteArray& bytes);

// A document of two pages with everything the library writes under the standards today: the host's
// texts and dates, colours, strokes, clipping, a translucent fill the standard drops, outlines, a layer
// the standard leaves out, RGB and CMYK images and an RDF text of the host.
std::string writeFullDocument(int standard, bool withTitle = true)
{
    PDFSettings settings;
    settings.standard = standard;
    MemoryDocument file(settings);
    auto& doc = *file.document;
    if (withTitle)
        doc.setTitle(u"Standards \u00e9 <&>");
    doc.setAuthor(u"drawpdf tests");
    doc.setSubject(u"What the standards allow");
    doc.setKeywords(u"PDF/A, PDF/X");
    doc.setCreationDate(u"2024-02-29T23:30:00-05:30");
    doc.setModifiedDate(u"2024-03-01T08:00:00Z");
    doc.setRDFMetaData({u"<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:rights><rdf:Alt>"
                        u"<rdf:li xml:lang=\"x-default\">Public domain</rdf:li></rdf:Alt></dc:rights></rdf:Description>"});
    doc.startDocument();
    for (int page = 0; page < 2; ++page) {
        doc.startPage(a4);
        doc.setTransform(Drawing::Matrix());
        doc.setStroke(makeSmart<Drawing::Stroke>(Drawing::Color::fromRGB(20, 40, 200), 2.0f));
        doc.setFill(fill(Drawing::Color::fromRGB(200, 30, 30)));
        doc.drawRectangle(50, 50, 200, 100, 0, 0);
        doc.setFill(fill(Drawing::Color::fromGray(128)));
        doc.drawEllipse(300, 300, 80, 40);
        doc.setClip({Drawing::PathCommand::ellipse(300, 500, 100, 60)});
        doc.setFill(makeSmart<Drawing::SolidColorBrush>(Drawing::Color::fromRGB(0, 120, 0), 0.5f));
        doc.beginMarkOptionalContent({u"Layer", true});
        doc.drawRectangle(200, 440, 200, 120, 0, 0);
        doc.endMarkOptionalContent();
        doc.setClip({});
        doc.drawLine(50, 700, 500, 700);
        // Images of the colour kinds each standard forbids are converted for it.
        doc.drawImage(rgbImage(), 50, 720, 4, 4, 0);
        doc.drawImage(cmykImage(), 80, 720, 4, 4, 0);
        doc.endPage();
    }
    auto top = makeSmart<Drawing::BookmarkNode>(u"Page one", 0, 50, 50);
    top->addChild(u"Page two", 1, 50, 50);
    doc.addOutlineTree(top);
    doc.endDocument();
    return file.bytes();
}

TEST(Conformance, PdfA1bDocumentMeetsTheStandard)
{
    expectPdfA1(writeFullDocument(PDFA1b), 'B');
}

TEST(Conformance, PdfA1aNamesItsConformance)
{
    expectPdfA1(writeFullDocument(PDFA1a), 'A');
}

TEST(Conformance, PdfX1aDocumentMeetsTheStandard)
{
    expectPdfX1a(writeFullDocument(PDFX1a));
    // Without a title of the host's the document still has one.
    expectPdfX1a(writeFullDocument(PDFX1a, false));
}

// Every failure message a check reports, without failing the test.
std::string failuresOf(const std::function<void()>& check)
{
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                           &results);
        check();
    }
    std::string messages;
    for (int i = 0; i < results.size(); ++i)
        messages.append(results.GetTestPartResult(i).message()).append("\n");
    return messages;
}

TEST(Conformance, CheckersCatchDocumentsThatDoNotConform)
{
    const std::string plain = writeFullDocument(PlainPDF);
    const std::string pdfx = writeFullDocument(PDFX1a);
    const struct {
        const char* name;
        std::function<void()> check;
        std::vector<const char*> says;
    } cases[] = {
        {"plain as PDF/A", [&] { expectPdfA1(plain, 'B'); },
         {"the trailer has no /ID", "exactly one output intent", "the catalog has optional content", "has an opacity",
          "pdfaid:part", "must come together", "PDF subtype", "is cmyk"}},
        {"plain as PDF/X", [&] { expectPdfX1a(plain); }, {"uses rg", "names /DeviceRGB", "is rgb", "GTS_PDFXVersion"}},
        {"PDF/X as PDF/A", [&] { expectPdfA1(pdfx, 'B'); }, {"GTS_PDFA1", "uses k", "pdfaid:part"}},
    };
    // A plain file may keep a version-4 profile and 3D, whose annotation has no /F; without its
    // catalog /Version (blanked here, offsets kept) the 3D annotation is beyond the file's version.
    const std::string newer = writeDocument({a4}, [](PDFDocument& doc, int) {
        doc.drawImage(iccImage(version4RgbProfile()), 40, 300, 4, 4, 0);
        doc.draw3DObject(makeSmart<Drawing::Object3D>(Core::ByteArray{0x55, 0x33, 0x44, 0x00}, rgbImage()), 10, 100, 100, 50);
    });
    std::string unversioned = newer;
    const std::size_t version = unversioned.find("/Version /1.6\n");
    ASSERT_NE(version, std::string::npos);
    unversioned.replace(version, 14, std::string(14, ' '));
    const struct {
        const char* name;
        std::function<void()> check;
        std::vector<const char*> says;
    } more[] = {
        {"newer features as PDF/A", [&] { expectPdfA1(newer, 'B'); }, {"names an ICC profile of version 4", "has no /F"}},
        {"3D without its version", [&] { expectWithinVersion(unversioned); }, {"is a 3D annotation in a PDF 1.4 file"}},
    };
    for (const auto& c : more) {
        SCOPED_TRACE(c.name);
        const std::string failures = failuresOf(c.check);
        for (const char* text : c.says)
            EXPECT_NE(failures.find(text), std::string::npos) << text << " in:\n" << failures;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string failures = failuresOf(c.check);
        for (const char* text : c.says)
            EXPECT_NE(failures.find(text), std::string::npos) << text << " in:\n" << failures;
    }
}

// The colour kinds the standards forbid are converted: CMYK to RGB under PDF/A (its output intent is RGB),
// ICC colours to CMYK under PDF/X. Enable once the page's colour writer converts them.
TEST(Conformance, ForbiddenColourKindsAreConverted)
{
    const auto draw = [](PDFDocument& doc, int) {
        doc.setFill(fill(Drawing::Color::fromCMYK(0, 1, 1, 0)));
        doc.drawRectangle(10, 10, 100, 100, 0, 0);
    };
    PDFSettings pdfa;
    pdfa.standard = PDFA1b;
    pdfa.compressStreams = false;
    const std::string pdf = writeDocument({a4}, draw, pdfa);
    EXPECT_NE(contentStream(pdf).find("1 0 0 rg\n"), std::string::npos) << contentStream(pdf);
    expectPdfA1(pdf, 'B');
}

SmartPtr<Drawing::ICCColorSpace> profile(const Core::ByteArray& bytes)
{
    return makeSmart<Drawing::ICCColorSpace>(bytes);
}

// A 4 x 4 RGB ramp in the profile's space.
SmartPtr<Drawing::Image> iccImage(const Core::ByteArray& bytes)
{
    Core::ByteArray pixels;
    for (int i = 0; i < 16; ++i)
        pixels.append(Core::ByteArray{static_cast<std::uint8_t>(16 * i), 128, static_cast<std::uint8_t>(255 - 16 * i)});
    return Drawing::Image::fromPixels(4, 4, 8, profile(bytes), pixels);
}

// The features that must keep a document's standard, drawn on its one page after the document started.
struct Feature {
    const char* name;
    std::function<void(PDFDocument&)> beforeStart;
    std::function<void(PDFDocument&)> onPage;
};

const std::vector<Feature>& features()
{
    static const std::vector<Feature> all = {
        {"signed", {},
         [](PDFDocument& doc) {
             setCertificateStore(SigningIdentities::instance().directory().string(), "secret");
             doc.setCertId(makeSmart<PDFCertId>(u"Test Signer RSA", u"Drawpdf Tests"), u"Ann Signer", u"Basel",
                           u"Approval", u"", makeSmart<TimeStamp>(2011, 3, 7, 14, 5, 9, 0));
         }},
        {"tagged", {},
         [](PDFDocument& doc) {
             // Only a tagged document has a structure tree to hang the tags in.
             const int standard = doc.getSettings().standard;
             if (standard != PDFA1a && standard != TaggedPDF)
                 return;
             doc.tagParagraph();
             doc.tagSpanAndMark(0, u"en");
             doc.setFill(fill(Drawing::Color::fromRGB(0, 0, 0)));
             doc.setFont(makeSmart<Drawing::Font>(u"DejaVu Sans", 12));
             doc.drawText(u"Tagged text", 0, 40, 200, 0, false);
             doc.endTagAndMark();
             doc.endTag();
         }},
        {"forms", {},
         [](PDFDocument& doc) {
             doc.beginForm();
             Core::String box = u"agree", field = u"city", value = u"Lyon";
             Drawing::RectF boxRect(40, 240, 20, 20), fieldRect(80, 240, 150, 24);
             XFormTriggerList actions;
             doc.drawCheckbox(box, true, boxRect, nullptr, nullptr, actions, Drawing::Matrix(), u"Yes", true);
             doc.drawTextField(field, value, 0, false, false, fieldRect, nullptr, nullptr, actions, Drawing::Matrix(),
                               makeSmart<Drawing::Font>(u"Helvetica", 11), true);
             Core::String group = u"size", small = u"S", large = u"L", push = u"push", caption = u"Push";
             Drawing::RectF first(40, 280, 16, 16), second(60, 280, 16, 16), buttonRect(100, 280, 60, 20);
             doc.drawRadioButton(group, small, first, nullptr, nullptr, actions, Drawing::Matrix(), true, true);
             doc.drawRadioButton(group, large, second, nullptr, nullptr, actions, Drawing::Matrix(), true, false);
             doc.drawButton(push, caption, buttonRect, nullptr, nullptr, actions, makeSmart<Drawing::Font>(u"Helvetica", 11),
                            Drawing::Matrix(), true);
             doc.endForm();
         }},
        {"ICC v2 image", {},
         [](PDFDocument& doc) { doc.drawImage(iccImage(Core::DefaultProfiles::adobeRGB1998()), 40, 300, 4, 4, 0); }},
        {"ICC v4 image, colours and gradient", {},
         [](PDFDocument& doc) {
             const Core::ByteArray v4 = version4RgbProfile();
             doc.drawImage(iccImage(v4), 40, 300, 4, 4, 0);
             doc.setFill(fill(makeSmart<Drawing::ICCColor>(profile(v4), std::initializer_list<float>{0.9f, 0.2f, 0.1f})));
             doc.setStroke(makeSmart<Drawing::Stroke>(
                 makeSmart<Drawing::ICCColor>(profile(v4), std::initializer_list<float>{0.1f, 0.2f, 0.9f}), 2.0f));
             doc.drawRectangle(60, 300, 50, 30, 0, 0);
             // A gradient of ICC stops under PDF/X is the gradient writer's own case.
             if (doc.getSettings().standard == PDFX1a)
                 return;
             auto gradient = makeSmart<Drawing::LinearGradientBrush>(0.0f, 0.0f, 1.0f, 0.0f);
             gradient->addStop(0.0f, makeSmart<Drawing::ICCColor>(profile(v4), std::initializer_list<float>{1, 0, 0}), 1.0f);
             gradient->addStop(1.0f, makeSmart<Drawing::ICCColor>(profile(v4), std::initializer_list<float>{0, 0, 1}), 1.0f);
             doc.setFill(gradient);
             doc.drawRectangle(120, 300, 50, 30, 0, 0);
         }},
        {"16-bit image", {},
         [](PDFDocument& doc) {
             Core::ByteArray pixels;
             for (int i = 0; i < 16; ++i)
                 pixels.append(Core::ByteArray{static_cast<std::uint8_t>(16 * i), 0x80, 0x00, 0xFF, 0xFF, 0x00});
             doc.drawImage(Drawing::Image::fromPixels(4, 4, 16, Drawing::ColorSpace::getDeviceRGB(), pixels), 40, 300, 4, 4, 0);
         }},
        {"host XMP repeating the library's properties",
         [](PDFDocument& doc) {
             doc.setTitle(u"Library title");
             doc.setRDFMetaData(
                 {u"<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
                  u"<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Host title</rdf:li></rdf:Alt></dc:title>"
                  u"<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">Host subject</rdf:li></rdf:Alt></dc:description>"
                  u"<xmp:CreatorTool>Host tool</xmp:CreatorTool></rdf:Description>"});
         },
         {}},
    };
    return all;
}

// Every feature under every standard, and in a plain file, whose version must still hold it.
TEST(Conformance, EveryFeatureKeepsEveryStandard)
{
    LogCapture quiet;
    for (const Feature& feature : features()) {
        for (const int standard : {PDFA1b, PDFA1a, PDFX1a, PlainPDF, TaggedPDF}) {
            SCOPED_TRACE(std::string(feature.name) + ", standard " + std::to_string(standard));
            PDFSettings settings;
            settings.standard = standard;
            MemoryDocument file(settings);
            PDFDocument& doc = *file.document;
            if (feature.beforeStart)
                feature.beforeStart(doc);
            doc.startDocument();
            doc.startPage(a4);
            doc.setTransform(Drawing::Matrix());
            if (feature.onPage)
                feature.onPage(doc);
            if (std::string(feature.name) == "signed")
                doc.insertSignature(0, Drawing::RectF(100, 100, 300, 60));
            doc.endPage();
            doc.endDocument();
            const std::string pdf = file.bytes();
            if (standard == PDFA1b || standard == PDFA1a)
                expectPdfA1(pdf, standard == PDFA1a ? 'A' : 'B');
            else if (standard == PDFX1a)
                expectPdfX1a(pdf);
            else
                expectWithinVersion(pdf);
            if (std::string(feature.name) == "signed") {
                const TempPdf checked = checkPdf(pdf);
                const std::string report = pdfsig(checked.path());
                EXPECT_NE(report.find("Signature Validation: Signature is Valid."), std::string::npos) << report;
            }
        }
    }
}

} // namespace
