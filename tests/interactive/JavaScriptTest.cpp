#include <gtest/gtest.h>


#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "interactive/PDFJavaScript.h"
#include "platform/codec/ByteArrayZipper.h"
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
// Any Unicode character may stand in a script: such a script travels as UTF-16BE with its byte
// order mark, an ASCII one as it is.
const Core::String greeting = u"app.alert('Gr\u00fc\u00dfe \u2014 \u65e5\u672c \U0001F600');";

std::string utf16BigEndian(const Core::String& text)
{
    std::string bytes = "\xFE\xFF";
    for (const char16_t unit : text.view()) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

// A one-page document; scripts inserts the scripts once the document is started.
std::string writeScripts(const std::function<void(PDFDocument&)>& scripts, PDFSettings settings = uncompressed())
{
    MemoryDocument file(std::move(settings));
    file.document->startDocument();
    if (scripts)
        scripts(*file.document);
    file.document->startPage(a4);
    file.document->endPage();
    file.document->endDocument();
    return file.bytes();
}

TEST(JavaScript, ActionsInIdOrderStreamsInInsertionOrder)
{
    const std::string pdf = writeScripts([](PDFDocument& doc) {
        doc.insertScript(u"five();", false, 5);
        doc.insertScript(u"two();", false, 2);
    });
    // Each script takes two numbers, the action's first: 5 is 3 and 4, 2 is 5 and 6.
    EXPECT_EQ(objectsWith(pdf, "/S /JavaScript\n"), (std::vector<int>{5, 3}));
    EXPECT_EQ(objectBody(pdf, 3), "<<\n/S /JavaScript\n/JS 4 0 R\n>>\n");
    EXPECT_EQ(objectBody(pdf, 5), "<<\n/S /JavaScript\n/JS 6 0 R\n>>\n");
    // The streams are compressed although the settings compress nothing, and come in the file tail.
    EXPECT_EQ(objectsWith(pdf, "/Filter [/FlateDecode]\n"), (std::vector<int>{4, 6}));
    const Core::ByteArray five = Core::ByteArrayZipper::compress(reinterpret_cast<const std::uint8_t*>("five();"), 7);
    EXPECT_EQ(objectBody(pdf, 4), "<<\n/Filter [/FlateDecode]\n/Length " + std::to_string(five.size()) + "\n>>\nstream\n" +
                                      std::string(five.begin(), five.end()) + "\nendstream\n");

    // Actions after the page tree and before the catalog; streams after the catalog.
    const std::size_t pageTree = pdf.find("/Type/Pages\n");
    const std::size_t catalog = pdf.find("/Type /Catalog\n");
    for (const int action : {3, 5}) {
        EXPECT_GT(objectOffset(pdf, action), pageTree);
        EXPECT_LT(objectOffset(pdf, action), catalog);
    }
    EXPECT_GT(objectOffset(pdf, 4), catalog);
    EXPECT_EQ(objectBody(pdf, 1).find("/OpenAction"), std::string::npos);
    EXPECT_EQ(freeEntries(pdf), 1);

    const auto file = checkPdf(pdf);
    const json objects = qpdfObjects(file);
    EXPECT_EQ(streamData(objects, "4 0 R"), "five();");
    EXPECT_EQ(streamData(objects, "6 0 R"), "two();");
}

TEST(JavaScript, DocumentLevelScriptIsTheOpenAction)
{
    for (const Protection protection : everyProtection) {
        SCOPED_TRACE(static_cast<int>(protection));
        MemoryDocument file = startedDocument(protection);
        PDFDocument& doc = *file.document;
        doc.insertScript(u"first();", true, 1);
        doc.insertScript(greeting, false, 7);
        // A known id keeps its first text; a document-level call makes it the one that runs on opening.
        doc.insertScript(u"ignored();", true, 7);
        doc.startPage(a4);
        doc.endPage();
        doc.endDocument();
        const std::string pdf = file.bytes();
        const Password password = passwordFor(protection);
        EXPECT_EQ(pdf.find("ignored"), std::string::npos);
        EXPECT_EQ(countOf(pdf, "/S /JavaScript\n"), 2);

        const auto checked = checkPdf(pdf, {.password = password});
        const json objects = qpdfObjects(checked, password);
        const json& catalog = resolve(objects, objects["trailer"]["value"]["/Root"]);
        const json& action = resolve(objects, catalog["/OpenAction"]);
        EXPECT_EQ(action["/S"], "/JavaScript");
        EXPECT_FALSE(action.contains("/Type"));
        EXPECT_EQ(streamData(objects, action["/JS"]), utf16BigEndian(greeting));
    }
}

TEST(JavaScript, StandardsWithoutJavaScriptGetNone)
{
    const std::string plain = writeScripts({});
    EXPECT_EQ(plain.find("/JavaScript"), std::string::npos);
    EXPECT_EQ(plain.find("/OpenAction"), std::string::npos);

    for (const int standard : {PDFA1b, PDFX1a}) {
        SCOPED_TRACE(standard);
        LogCapture log;
        const std::string pdf = writeScripts([](PDFDocument& doc) {
            doc.insertScript(u"app.alert('hi');", true, 1);
            doc.insertScript(u"again();", false, 2);
        }, uncompressed(standard));
        EXPECT_EQ(log.warnings, std::vector<std::string>(2, Core::String::formatS(24021).toUtf8()));
        EXPECT_EQ(pdf.find("/JavaScript"), std::string::npos);
        EXPECT_EQ(pdf.find("/OpenAction"), std::string::npos);
        EXPECT_EQ(pdf.find("/FlateDecode"), std::string::npos);
        EXPECT_EQ(freeEntries(pdf), 1);
        if (standard == PDFX1a)
            expectPdfX1a(pdf);
        else
            expectPdfA1(pdf, 'B');
    }
}

TEST(JavaScript, EachActionIsWrittenOnce)
{
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    const auto scratch = makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>());
    // Nothing to write yet.
    doc.writeNamesDict(scratch);
    doc.insertScript(u"a();", true, 1);
    doc.insertScript(u"b();", false, 2);
    doc.startPage(a4);
    doc.endPage();
    doc.endDocument();
    const std::string pdf = file.bytes();
    EXPECT_EQ(countOf(pdf, "/S /JavaScript\n"), 2);

    // The actions are written: neither member writes them again.
    doc.writeNamesDict(scratch);
    EXPECT_EQ(doc.writeJavaScripts(scratch), nullptr);
    EXPECT_EQ(scratch->getPosition(), 0u);
    EXPECT_EQ(file.bytes(), pdf);
    checkPdf(pdf);

    PDFTrailer trailer(uncompressed(), Core::DateTime::getCurrentGMTTime(), scratch);
    PDFJavaScript action(&trailer, u"c();");
    action.write(scratch);
    EXPECT_EQ(scratch->getPosition(), 0u);
    action.write(scratch, 9);
    action.write(scratch, 9);
    const Core::ByteArray written = scratch->readAll();
    EXPECT_EQ(std::string(written.begin(), written.end()), "1 0 obj\n<<\n/S /JavaScript\n/JS 9 0 R\n>>\nendobj\n");
}

TEST(JavaScript, ScriptsBeforeAnOverriddenStandardAreLeftOut)
{
    // Scripts inserted before the standard changes to one without JavaScript get the warning a script
    // inserted under it gets; their numbers still have objects, so PDF/A's file tail stays whole.
    for (const PDFStandard standard : {PDFX1a, PDFA1b}) {
        SCOPED_TRACE(standard);
        MemoryDocument file(uncompressed());
        PDFDocument& doc = *file.document;
        doc.startDocument();
        doc.insertScript(u"a();", true, 1);
        doc.insertScript(u"b();", false, 2);
        PDFSettings strict = uncompressed(standard);
        LogCapture log;
        doc.overrideSettings(strict);
        doc.insertScript(u"c();", false, 3);
        EXPECT_EQ(log.warnings.size(), 3u);
        doc.startPage(a4);
        doc.endPage();
        doc.endDocument();
        const std::string pdf = file.bytes();
        EXPECT_EQ(pdf.find("JavaScript"), std::string::npos);
        EXPECT_EQ(pdf.find("/OpenAction"), std::string::npos);
        EXPECT_EQ(freeEntries(pdf), 1);
        checkPdf(pdf);
    }
}

} // namespace
