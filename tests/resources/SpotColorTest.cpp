#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;
using Drawing::ColorSubstitute;

SmartPtr<Drawing::SpotColor> spot(const char16_t* name, const ColorSubstitute& substitute, float tint = 1.0f)
{
    return makeSmart<Drawing::SpotColor>(name, substitute, tint);
}

SmartPtr<Drawing::Brush> fillWith(const SmartPtr<Drawing::Color>& color)
{
    return makeSmart<Drawing::SolidColorBrush>(color);
}

// One page on which each colour fills a 50-point square, left to right.
std::string squares(const std::vector<SmartPtr<Drawing::SpotColor>>& colors, PDFSettings settings = uncompressed())
{
    return writeDocument({{50.0f * colors.size(), 50}}, [&](PDFDocument& d, int) {
        d.setClip({});
        d.setStroke(nullptr);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            d.setFill(fillWith(colors[i]));
            d.drawRectangle(50.0f * i, 0, 50, 50, 0, 0);
        }
    }, settings);
}

// The colour-space object and the tint transform after it, as the file holds them.
std::string spotObjects(const std::string& pdf)
{
    const std::size_t start = pdf.rfind('\n', pdf.find(" 0 obj\n[ /Separation")) + 1;
    const std::size_t function = pdf.find("endobj\n", start) + 7;
    return pdf.substr(start, pdf.find("endobj\n", function) + 7 - start);
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(SpotColor, ColourSpaceAndTintTransformBytes)
{
    const struct {
        const char* name;
        SmartPtr<Drawing::SpotColor> color;
        int standard;
        std::string expected; // "{n}" is the colour space's number
    } cases[] = {
        {"RGB substitute: from paper white to the substitute", spot(u"Gold Ink", ColorSubstitute::fromRGB(255, 0, 0)),
         PlainPDF,
         "{n} 0 obj\n[ /Separation /Gold#20Ink /DeviceRGB {n+1} 0 R ]\rendobj\n"
         "{n+1} 0 obj\n<<\n/FunctionType 2\n/Domain [ 0 1 ]\n/Range [ 0 1 0 1 0 1 ]\n/C0 [ 1 1 1 ]\n/C1 [ 1 0 0 ]\n/N 1\n>>\n"
         "endobj\n"},
        {"CMYK substitute: from no ink to the substitute", spot(u"Cyan Half", ColorSubstitute::fromCMYK(0, 0.5, 1, 0)),
         PlainPDF,
         "{n} 0 obj\n[ /Separation /Cyan#20Half /DeviceCMYK {n+1} 0 R ]\rendobj\n"
         "{n+1} 0 obj\n<<\n/FunctionType 2\n/Domain [ 0 1 ]\n/Range [ 0 1 0 1 0 1 0 1 ]\n/C0 [ 0 0 0 0 ]\n"
         "/C1 [ 0 0.5 1 0 ]\n/N 1\n>>\nendobj\n"},
        {"names are escaped", spot(u"Gr\u00fcn/(1)#%", ColorSubstitute::fromRGB(0, 255, 0)), PlainPDF,
         "[ /Separation /Gr#C3#BCn#2F#281#29#23#25 /DeviceRGB"},
        {"both substitutes: RGB wins", spot(u"Both", [] {
             ColorSubstitute both = ColorSubstitute::fromRGB(0, 0, 255);
             both.setCMYK(1, 1, 0, 0);
             return both;
         }()),
         PlainPDF, "/DeviceRGB {n+1} 0 R ]\r"},
        {"PDF/X converts an RGB substitute to CMYK", spot(u"Red", ColorSubstitute::fromRGB(255, 0, 0)), PDFX1a,
         "/DeviceCMYK {n+1} 0 R ]\rendobj\n{n+1} 0 obj\n<<\n/FunctionType 2\n/Domain [ 0 1 ]\n/Range [ 0 1 0 1 0 1 0 1 ]\n"
         "/C0 [ 0 0 0 0 ]\n/C1 [ 0 1 1 0 ]\n"},
        {"PDF/A converts a CMYK substitute to RGB", spot(u"Black", ColorSubstitute::fromCMYK(0, 0, 0, 1)), PDFA1b,
         "/DeviceRGB {n+1} 0 R ]\rendobj\n{n+1} 0 obj\n<<\n/FunctionType 2\n/Domain [ 0 1 ]\n/Range [ 0 1 0 1 0 1 ]\n"
         "/C0 [ 1 1 1 ]\n/C1 [ 0 0 0 ]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = squares({c.color}, uncompressed(c.standard));
        const std::string objects = spotObjects(pdf);
        const int n = std::stoi(objects);
        std::string expected = c.expected;
        for (const auto& [what, number] : {std::pair{std::string("{n}"), n}, std::pair{std::string("{n+1}"), n + 1}}) {
            for (std::size_t at; (at = expected.find(what)) != std::string::npos;)
                expected.replace(at, what.size(), std::to_string(number));
        }
        EXPECT_NE(objects.find(expected), std::string::npos) << objects;
        EXPECT_EQ(count(objects, " obj\n"), 2);
        EXPECT_EQ(count(objects, "endobj\n"), 2);
        const auto file = checkPdf(pdf);
        if (c.standard == PDFX1a) {
            EXPECT_EQ(qpdfJson(file.path()).dump().find("DeviceRGB"), std::string::npos);
        }
    }
}

TEST(SpotColor, PagesSelectTheInkAndGiveTheTint)
{
    const std::string pdf = writeDocument({{100, 100}, {100, 100}}, [](PDFDocument& d, int) {
        d.setClip({});
        d.setStroke(makeSmart<Drawing::Stroke>(spot(u"Ink", ColorSubstitute::fromRGB(0, 0, 255), 0.25f), 2.0f));
        d.setFill(fillWith(spot(u"Ink", ColorSubstitute::fromRGB(0, 0, 255), 0.5f)));
        d.drawRectangle(10, 10, 20, 20, 0, 0);
    }, uncompressed());
    for (const int page : {0, 1}) {
        const std::string content = contentStream(pdf, page);
        EXPECT_NE(content.find("2 w\n/spotcolor1 CS\n0.25 SC\n/spotcolor1 cs\n0.5 sc\n10 10 20 20 re\nB\n"), std::string::npos)
            << content;
    }
    // One ink, one colour space for the document; each page lists it.
    EXPECT_EQ(count(pdf, "[ /Separation "), 1);
    EXPECT_EQ(count(pdf, "/ColorSpace<<\n/spotcolor1 "), 2);
    checkPdf(pdf);
}

TEST(SpotColor, RenderersShowTheTint)
{
    // Tints 0, 0.5, 1 and 7 (written as 1) of the ink in the top row; below them the device colour each
    // should look like, which every renderer converts its own way for CMYK.
    const struct {
        const char* name;
        ColorSubstitute substitute;
        SmartPtr<Drawing::Color> looks[4];
    } cases[] = {
        {"RGB substitute",
         ColorSubstitute::fromRGB(255, 0, 0),
         {Drawing::Color::fromRGB(255, 255, 255), Drawing::Color::fromRGB(255, 128, 128), Drawing::Color::fromRGB(255, 0, 0),
          Drawing::Color::fromRGB(255, 0, 0)}},
        {"CMYK substitute",
         ColorSubstitute::fromCMYK(1, 0, 0.2, 0),
         {Drawing::Color::fromCMYK(0, 0, 0, 0), Drawing::Color::fromCMYK(0.5, 0, 0.1, 0), Drawing::Color::fromCMYK(1, 0, 0.2, 0),
          Drawing::Color::fromCMYK(1, 0, 0.2, 0)}},
    };
    const float tints[] = {0, 0.5f, 1, 7};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = writeDocument({{200, 100}}, [&](PDFDocument& d, int) {
            d.setStroke(nullptr);
            for (int i = 0; i < 4; ++i) {
                d.setFill(fillWith(spot(u"Ink", c.substitute, tints[i])));
                d.drawRectangle(50.0f * i, 0, 50, 50, 0, 0);
                d.setFill(fillWith(c.looks[i]));
                d.drawRectangle(50.0f * i, 50, 50, 50, 0, 0);
            }
        }, uncompressed());
        const auto file = checkPdf(pdf);
        for (const Raster& raster : {render(file, 1), renderMupdf(file, 1)}) {
            ASSERT_FALSE(raster.empty());
            for (int i = 0; i < 4; ++i) {
                const int x = 50 * i + 25;
                EXPECT_LE(raster.pixel(x, 25).distance(raster.pixel(x, 75)), 3)
                    << "tint " << tints[i] << ": " << raster.pixel(x, 25) << " for " << raster.pixel(x, 75);
            }
            EXPECT_EQ(raster.pixel(25, 25), (Rgb{255, 255, 255}));
        }
    }
    // In RGB the half tint is half-way between paper white and the substitute.
    const std::string pdf = squares({spot(u"Ink", ColorSubstitute::fromRGB(255, 0, 0), 0.5f)});
    EXPECT_LE(render(checkPdf(pdf), 1).pixel(25, 25).distance({255, 128, 128}), 2);
}

TEST(SpotColor, EncryptedDocumentsShowTheTint)
{
    MemoryDocument file(uncompressed());
    auto& doc = *file.document;
    doc.startDocument();
    doc.setDocumentSecurity(makeSmart<PDFSecurity>(u"u", u"o", 0, false));
    doc.startPage({100, 100});
    doc.setTransform(Drawing::Matrix());
    doc.setStroke(nullptr);
    doc.setFill(fillWith(spot(u"Pantone 286 C", ColorSubstitute::fromRGB(0, 51, 160), 0.5f)));
    doc.drawRectangle(0, 0, 100, 100, 0, 0);
    doc.endPage();
    doc.endDocument();
    const Password password{.user = "u"};
    const auto pdf = checkPdf(file.bytes(), {.password = password});
    EXPECT_LE(render(pdf, 1, 72, password).pixel(50, 50).distance({128, 153, 208}), 8);
}

TEST(SpotColor, ColoursThatCannotBeWrittenAreRefusedWhenSet)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::function<void(PDFDocument&)> refusals[] = {
        [](PDFDocument& d) { d.setFill(fillWith(spot(u"Nothing", ColorSubstitute()))); },
        [](PDFDocument& d) { d.setStroke(makeSmart<Drawing::Stroke>(spot(u"Nothing", ColorSubstitute()), 1.0f)); },
        [](PDFDocument& d) { d.setFill(fillWith(spot(u"", ColorSubstitute::fromRGB(1, 2, 3)))); },
        [nan](PDFDocument& d) { d.setFill(fillWith(spot(u"Ink", ColorSubstitute::fromRGB(1, 2, 3), nan))); },
        [nan](PDFDocument& d) { d.setFill(fillWith(spot(u"Ink", ColorSubstitute::fromCMYK(0, nan, 0, 0)))); },
    };
    for (std::size_t i = 0; i < std::size(refusals); ++i) {
        SCOPED_TRACE(i);
        const std::string pdf = writeDocument({{100, 100}}, [&](PDFDocument& d, int) {
            d.setClip({});
            refusals[i](d);
            EXPECT_THROW(d.drawRectangle(0, 0, 100, 100, 0, 0), Core::InvalidArgumentException);
            d.setStroke(nullptr);
            d.setFill(fillWith(Drawing::Color::fromRGB(0, 0, 255)));
            d.drawRectangle(0, 0, 100, 100, 0, 0);
        }, uncompressed());
        const std::string content = contentStream(pdf);
        EXPECT_EQ(content.substr(content.find('\n') + 1), "q\n1 0 0 -1 0 100 cm\n0 0 1 rg\n0 0 100 100 re\nf\nQ\n");
        EXPECT_EQ(pdf.find("/Separation"), std::string::npos);
        EXPECT_EQ(pdf.find("nan"), std::string::npos);
        checkPdf(pdf);
    }
}

} // namespace
