#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "support/ConformanceCheck.h"
#include "document/PDFCatalog.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "drawpdf/drawing/Drawing.h"
#include "page/PDFPage.h"
#include "page/PDFPages.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

const Drawing::SizeF square(200.0f, 200.0f);

void fillRectangle(PDFDocument& doc, float x, float y, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    doc.setStroke(nullptr);
    doc.setFill(makeSmart<Drawing::SolidColorBrush>(Drawing::Color::fromRGB(r, g, b)));
    doc.drawRectangle(x, y, 40, 40, 0, 0);
}

// The marked-content lines of a content stream, in order.
std::vector<std::string> marks(const std::string& content)
{
    std::vector<std::string> lines;
    const std::regex mark("(/OC /oc[0-9]+ BDC|EMC)\n");
    for (auto it = std::sregex_iterator(content.begin(), content.end(), mark); it != std::sregex_iterator(); ++it)
        lines.push_back((*it)[1]);
    return lines;
}

std::string groupName(const std::string& pdf, const std::string& layer)
{
    // "N 0 obj\n<<\n/Type /OCG\n/Name(layer)" and the page's "/ocK N 0 R \n" name the same object.
    std::smatch m;
    if (!std::regex_search(pdf, m, std::regex("\n([0-9]+) 0 obj\n<<\n/Type /OCG\n/Name\\(" + layer + "\\)\n")))
        return {};
    std::smatch entry;
    if (!std::regex_search(pdf, entry, std::regex("/(oc[0-9]+) " + m[1].str() + " 0 R \n")))
        return {};
    return entry[1];
}

int groupNumber(const std::string& pdf, const std::string& layer)
{
    std::smatch m;
    std::regex_search(pdf, m, std::regex("\n([0-9]+) 0 obj\n<<\n/Type /OCG\n/Name\\(" + layer + "\\)\n"));
    return m.empty() ? 0 : std::stoi(m[1]);
}

// Two layers used out of name order, one nested in the other, one used again on the next page with
// another print flag.
std::string writeLayers(PDFSettings settings = uncompressed())
{
    return writeDocument({square, square}, [](PDFDocument& doc, int page) {
        if (page == 0) {
            doc.beginMarkOptionalContent({u"Zeta", true});
            fillRectangle(doc, 10, 10, 255, 0, 0);
            doc.beginMarkOptionalContent({u"Alpha", false});
            fillRectangle(doc, 60, 10, 0, 255, 0);
            doc.endMarkOptionalContent();
            doc.endMarkOptionalContent();
        } else {
            doc.beginMarkOptionalContent({u"Zeta", false});
            fillRectangle(doc, 10, 10, 0, 0, 255);
            doc.endMarkOptionalContent();
        }
        fillRectangle(doc, 150, 150, 0, 0, 0);
    }, settings);
}

TEST(OptionalContent, GroupsAreListedInNameOrderAndContentIsMarked)
{
    const std::string pdf = writeLayers();
    const int alpha = groupNumber(pdf, "Alpha");
    const int zeta = groupNumber(pdf, "Zeta");
    ASSERT_GT(alpha, 0);
    ASSERT_GT(zeta, 0);
    // Zeta was registered first, Alpha sorts first.
    EXPECT_LT(zeta, alpha);
    const std::string groups = std::to_string(alpha) + " 0 R " + std::to_string(zeta) + " 0 R ";
    EXPECT_NE(pdf.find("/OCProperties<<\n/OCGs[" + groups + "]\n/D\n<<\n/AS[<<\n/Event /Print\n/Category [/Print]\n/OCGs[" +
                       groups + "]\n>>\n]\n/ListMode /VisiblePages\n/Order[" + groups + "]\n>>\n>>\n>>\nendobj\n"),
              std::string::npos);
    // The first use decides the print flag; the groups follow the catalog in name order.
    EXPECT_NE(pdf.find(std::to_string(alpha) + " 0 obj\n<<\n/Type /OCG\n/Name(Alpha)\n/Usage\n<<\n/Print<<\n"
                                               "/Subtype /Print\n/PrintState /OFF\n>>\n>>\n>>\nendobj\n"),
              std::string::npos);
    EXPECT_NE(pdf.find("/Name(Zeta)\n/Usage\n<<\n/Print<<\n/Subtype /Print\n/PrintState /ON\n"), std::string::npos);
    EXPECT_LT(pdf.find("/Type /Catalog"), pdf.find("/Name(Alpha)"));
    EXPECT_LT(pdf.find("/Name(Alpha)"), pdf.find("/Name(Zeta)"));

    const std::string ocAlpha = groupName(pdf, "Alpha");
    const std::string ocZeta = groupName(pdf, "Zeta");
    EXPECT_EQ(marks(contentStream(pdf, 0)),
              (std::vector<std::string>{"/OC /" + ocZeta + " BDC", "/OC /" + ocAlpha + " BDC", "EMC", "EMC"}));
    EXPECT_EQ(marks(contentStream(pdf, 1)), (std::vector<std::string>{"/OC /" + ocZeta + " BDC", "EMC"}));
    // Each page lists the groups it uses, in order of first use.
    EXPECT_NE(pdf.find("/Properties\n<<\n/" + ocZeta + " " + std::to_string(zeta) + " 0 R \n/" + ocAlpha + " " +
                       std::to_string(alpha) + " 0 R \n>>\n"),
              std::string::npos);
    EXPECT_NE(pdf.find("/Properties\n<<\n/" + ocZeta + " " + std::to_string(zeta) + " 0 R \n>>\n"), std::string::npos);

    const auto file = checkPdf(pdf);
    const nlohmann::json objects = qpdfObjects(file);
    EXPECT_EQ(jsonText(resolve(objects, std::to_string(alpha) + " 0 R")["/Name"]), "Alpha");
}

TEST(OptionalContent, MarksNeverOutliveTheirPage)
{
    LogCapture log;
    MemoryDocument file(uncompressed());
    auto& doc = *file.document;
    doc.startDocument();
    doc.startPage(square);
    // An end without a begin is refused and writes nothing.
    const auto refusedEnd = [&doc] {
        try {
            doc.endMarkOptionalContent();
            ADD_FAILURE() << "an end without a begin went through";
        } catch (const Core::Exception& e) {
            EXPECT_EQ(e.getMessageNumber(), 24106);
        }
    };
    refusedEnd();
    doc.beginMarkOptionalContent({u"Open", true});
    fillRectangle(doc, 10, 10, 255, 0, 0);
    doc.endPage();
    doc.startPage(square);
    // The mark of the last page was closed with it: this end has nothing to close.
    refusedEnd();
    doc.beginMarkOptionalContent({u"Open", true});
    doc.beginMarkOptionalContent({u"Inner", true});
    // Neither ended: the page is written by the end of the document.
    doc.endDocument();
    const std::string closedOne = messageWith(24104, 1);
    EXPECT_EQ(log.warnings, (std::vector<std::string>{closedOne, messageWith(24104, 2)}));
    const std::string pdf = file.bytes();
    const std::string oc = groupName(pdf, "Open");
    EXPECT_EQ(marks(contentStream(pdf, 0)), (std::vector<std::string>{"/OC /" + oc + " BDC", "EMC"}));
    EXPECT_EQ(marks(contentStream(pdf, 1)),
              (std::vector<std::string>{"/OC /" + oc + " BDC", "/OC /" + groupName(pdf, "Inner") + " BDC", "EMC", "EMC"}));
    checkPdf(pdf);
}

// Turns the groups named off in the default configuration, as a reader does when the user hides them.
TempPdf hideGroups(const std::string& path, const std::vector<int>& groups)
{
    const nlohmann::json objects = qpdfObjects(path);
    nlohmann::json catalog = resolve(objects, objects["trailer"]["value"]["/Root"]);
    nlohmann::json off = nlohmann::json::array();
    for (const int group : groups)
        off.push_back(std::to_string(group) + " 0 R");
    catalog["/OCProperties"]["/D"]["/OFF"] = off;
    const std::string root = "obj:" + objects["trailer"]["value"]["/Root"].get<std::string>();
    const nlohmann::json update = {{"qpdf", {{{"jsonversion", 2}}, {{root, {{"value", catalog}}}}}}};
    const std::string patch = uniqueTempPath(".json").string();
    std::ofstream(patch) << update.dump();
    TempPdf hidden;
    const ProcessResult result = runProcess({"qpdf", path, "--update-from-json=" + patch, hidden.path()});
    EXPECT_TRUE(result.succeeded()) << result.describe();
    std::filesystem::remove(patch);
    return hidden;
}

TEST(OptionalContent, ReadersShowTheLayersAndHideThemWhenSwitchedOff)
{
    const std::string pdf = writeLayers(PDFSettings());
    const auto file = checkPdf(pdf);
    const Rgb red{255, 0, 0}, green{0, 255, 0}, white{255, 255, 255}, black{0, 0, 0};
    for (const auto& raster : {render(file, 1), renderMupdf(file, 1)}) {
        EXPECT_EQ(raster.pixel(30, 30), red);
        EXPECT_EQ(raster.pixel(80, 30), green);
        EXPECT_EQ(raster.pixel(170, 170), black);
    }

    // Only what the hidden group marks goes: Alpha inside Zeta, then Zeta with Alpha in it.
    const nlohmann::json objects = qpdfObjects(file);
    const nlohmann::json& groups = resolve(objects, objects["trailer"]["value"]["/Root"])["/OCProperties"]["/OCGs"];
    ASSERT_EQ(groups.size(), 2u);
    const int alpha = std::stoi(groups[0].get<std::string>());
    const int zeta = std::stoi(groups[1].get<std::string>());
    const auto alphaOff = hideGroups(file, {alpha});
    const auto zetaOff = hideGroups(file, {zeta});
    for (const auto& raster : {render(alphaOff, 1), renderMupdf(alphaOff, 1)}) {
        EXPECT_EQ(raster.pixel(30, 30), red);
        EXPECT_EQ(raster.pixel(80, 30), white);
        EXPECT_EQ(raster.pixel(170, 170), black);
    }
    for (const auto& raster : {render(zetaOff, 1), renderMupdf(zetaOff, 1), render(zetaOff, 2), renderMupdf(zetaOff, 2)}) {
        EXPECT_EQ(raster.pixel(30, 30), white);
        EXPECT_EQ(raster.pixel(80, 30), white);
        EXPECT_EQ(raster.pixel(170, 170), black);
    }
}

TEST(OptionalContent, NamesAreEscapedAndEncrypted)
{
    const auto write = [](PDFSettings settings) {
        return writeDocument({square}, [](PDFDocument& doc, int) {
            doc.beginMarkOptionalContent({u"Layer (one) \u00e9", true});
            fillRectangle(doc, 10, 10, 255, 0, 0);
            doc.endMarkOptionalContent();
        }, settings);
    };
    const std::string plain = write(uncompressed());
    EXPECT_NE(plain.find("/Name(Layer \\(one\\) \xE9)\n"), std::string::npos);
    checkPdf(plain);

    PDFSettings encrypted = uncompressed();
    encrypted.userPassword = u"u";
    const std::string pdf = write(encrypted);
    EXPECT_EQ(pdf.find("(Layer"), std::string::npos);
    const Password password{.user = "u"};
    const auto file = checkPdf(pdf, {.password = password});
    const nlohmann::json objects = qpdfObjects(file, password);
    const nlohmann::json& groups = resolve(objects, objects["trailer"]["value"]["/Root"])["/OCProperties"]["/OCGs"];
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(jsonText(resolve(objects, groups[0])["/Name"]), "Layer (one) \u00e9");
}

TEST(OptionalContent, GroupNamesCountOnAcrossDocuments)
{
    const auto names = [] {
        const std::string pdf = writeLayers();
        return std::pair{std::stoi(groupName(pdf, "Zeta").substr(2)), std::stoi(groupName(pdf, "Alpha").substr(2))};
    };
    const auto first = names();
    const auto second = names();
    EXPECT_EQ(first.second, first.first + 1);
    EXPECT_GT(second.first, first.second);
    EXPECT_EQ(second.second, second.first + 1);
}

TEST(OptionalContent, StandardsWithoutLayersLeaveThemOutWithAWarning)
{
    for (const int standard : {PDFA1b, PDFX1a}) {
        SCOPED_TRACE(standard);
        LogCapture log;
        PDFSettings settings;
        settings.standard = standard;
        MemoryDocument file(settings);
        auto& doc = *file.document;
        doc.setTitle(u"Layers");
        doc.startDocument();
        doc.startPage(square);
        doc.setTransform(Drawing::Matrix());
        doc.beginMarkOptionalContent({u"Zeta", true});
        fillRectangle(doc, 10, 10, 0, 0, 0);
        doc.endMarkOptionalContent();
        doc.endPage();
        doc.endDocument();
        EXPECT_EQ(log.warnings, std::vector<std::string>{Core::String::formatS(24020).toUtf8()});
        const std::string pdf = file.bytes();
        EXPECT_EQ(pdf.find("/OCProperties"), std::string::npos);
        if (standard == PDFA1b)
            expectPdfA1(pdf, 'B');
        else
            expectPdfX1a(pdf);
        // The drawing itself stays.
        const auto rendered = render(TempPdf(pdf), 1);
        EXPECT_LT(rendered.pixel(30, 30).distance({0, 0, 0}), 40);
    }
}

TEST(OptionalContent, UnknownLayersAndMissingPagesChangeNothing)
{
    // Without a page nothing is registered or opened.
    MemoryDocument file(uncompressed());
    file.document->startDocument();
    EXPECT_THROW(file.document->beginMarkOptionalContent({u"Early", true}), Core::Exception);
    file.document->startPage(square);
    EXPECT_THROW(file.document->endMarkOptionalContent(), Core::Exception);
    file.document->endPage();
    file.document->endDocument();
    const std::string pdf = file.bytes();
    EXPECT_EQ(pdf.find("/OCProperties"), std::string::npos);
    EXPECT_EQ(pdf.find("EMC"), std::string::npos);
    checkPdf(pdf);

    // A page asked for a layer the catalog does not know lists nothing and stays writable.
    PDFTrailer trailer(uncompressed(), Core::DateTime(), makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>()));
    PDFCatalog catalog(&trailer);
    trailer.setCatalog(&catalog);
    PDFPages pages(&trailer);
    PDFPage page(&trailer, pages, square);
    try {
        page.beginOptionalContent(u"Unknown");
        ADD_FAILURE() << "an unknown layer was accepted";
    } catch (const Core::UnreacheableCodeException& error) {
        EXPECT_STREQ(error.getCodeFile(), "PDFCatalog");
        EXPECT_EQ(error.getCodeLine(), 276);
    }
    try {
        trailer.getOptionalContentObjectNumber(u"Unknown");
        ADD_FAILURE() << "an unknown layer has a number";
    } catch (const Core::UnreacheableCodeException& error) {
        EXPECT_EQ(error.getCodeLine(), 285);
    }
    auto sink = makeSmart<Core::IO::MemoryStream>();
    page.write(makeSmart<PDFStream>(sink));
    const std::string written(sink->bytes().begin(), sink->bytes().end());
    EXPECT_EQ(written.find("/Properties"), std::string::npos);
    EXPECT_EQ(written.find("BDC"), std::string::npos);
}

} // namespace
