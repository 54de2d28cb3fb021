#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/ConformanceCheck.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/BookmarkNode.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/Image.h"
#include "support/Documents.h"
#include "support/Readers.h"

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
        {"plain as PDF/X", [&] { expectPdfX1a(plain); }, {"%PDF-1.3", "uses rg", "names /DeviceRGB", "is rgb", "GTS_PDFXVersion"}},
        {"PDF/X as PDF/A", [&] { expectPdfA1(pdfx, 'B'); }, {"GTS_PDFA1", "uses k", "pdfaid:part"}},
    };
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

} // namespace
