#include <gtest/gtest.h>

#include <regex>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "support/Documents.h"
#include "support/Readers.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

const Drawing::SizeF a4(595.276f, 841.89f);
const Drawing::SizeF letter(612.0f, 792.0f);

// Object number to the offset of its "N 0 obj" line, found by scanning the file.
std::map<int, std::size_t> objectPositions(const std::string& pdf)
{
    std::map<int, std::size_t> positions;
    const std::regex header("(^|\n)([0-9]+) 0 obj\n");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), header); it != std::sregex_iterator(); ++it)
        positions[std::stoi((*it)[2])] = static_cast<std::size_t>(it->position(2));
    return positions;
}

TEST(PDFDocument, DocumentWithoutPagesIsComplete)
{
    const std::string pdf = writeDocument({});
    EXPECT_EQ(pdf.substr(0, 15), "%PDF-1.4\n\x25\xe2\xe3\xcf\xd3\x0a");
    EXPECT_NE(pdf.find("/Type/Pages\n/Count 0\n/Kids []\n"), std::string::npos);
    EXPECT_NE(pdf.find("<<\n/Type /Catalog\n/Pages 2 0 R\n>>\n"), std::string::npos);
    EXPECT_NE(pdf.find("xref\n0 4\n0000000000 65535 f \n"), std::string::npos);
    EXPECT_NE(pdf.find("/Size 4\n/Info 3 0 R\n/Root 1 0 R\n>>\n"), std::string::npos);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
    checkPdf(pdf, {.allowNoPages = true});
}

TEST(PDFDocument, ThreePagesReadCleanWithExactOffsets)
{
    const std::string pdf = writeDocument({a4, letter, a4});
    const auto pdfFile = checkPdf(pdf);
    EXPECT_EQ(pdfInfo(pdfFile)["Pages"], "3");

    // Every cross-reference entry is the position of its object's header, and startxref names "xref".
    const auto positions = objectPositions(pdf);
    const std::size_t xref = pdf.rfind("\nxref\n") + 1;
    const std::size_t startxref = pdf.rfind("startxref\n");
    EXPECT_EQ(std::stoul(pdf.substr(startxref + 10)), xref);
    std::size_t entry = pdf.find('\n', pdf.find('\n', xref) + 1) + 1 + 20; // after the free entry of 0
    for (int n = 1; entry < startxref && pdf.compare(entry, 7, "trailer") != 0; ++n, entry += 20) {
        ASSERT_EQ(pdf.substr(entry + 10, 10), " 00000 n \n") << "object " << n;
        EXPECT_EQ(std::stoul(pdf.substr(entry, 10)), positions.at(n)) << "object " << n;
    }
    for (const XrefRow& row : qpdfShowXref(pdfFile))
        EXPECT_EQ(static_cast<std::size_t>(row.offset), positions.at(row.objectNumber));
}

TEST(PDFDocument, StandardsSetHeaderIdentifierAndInformation)
{
    const struct {
        int standard;
        const char* header;
        bool hasId;
        bool pdfxKeys;
    } cases[] = {
        {1, "%PDF-1.4\n", false, false},       {PlainPDF, "%PDF-1.4\n", false, false},
        {PDFX1a, "%PDF-1.3\n", true, true},    {PDFA1a, "%PDF-1.4\n", true, false},
        {PDFA1b, "%PDF-1.4\n", true, false},   {32, "%PDF-1.4\n", false, false},
        {TaggedPDF, "%PDF-1.4\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standard);
        PDFSettings settings;
        settings.standard = c.standard;
        const std::string pdf = writeDocument({a4}, {}, settings);
        EXPECT_EQ(pdf.substr(0, 9), c.header);
        const std::smatch id = [&] {
            std::smatch m;
            std::regex_search(pdf, m, std::regex("/ID \\[<([0-9A-F]{32})><([0-9A-F]{32})>\\]\r"));
            return m;
        }();
        EXPECT_EQ(!id.empty(), c.hasId);
        if (!id.empty()) {
            EXPECT_EQ(id[1], id[2]);
        }
        EXPECT_EQ(pdf.find("/GTS_PDFXVersion") != std::string::npos, c.pdfxKeys);
        EXPECT_EQ(pdf.find("/ModDate (D:") != std::string::npos, c.pdfxKeys);
        const auto file = TempPdf(pdf);
        auto info = pdfInfo(file);
        EXPECT_EQ(info["Producer"].rfind("drawpdf", 0), 0u);
        if (c.pdfxKeys) {
            EXPECT_EQ(info["Title"], "Untitled");
        }
    }
}

TEST(PDFDocument, InformationTextsComeBackThroughReaders)
{
    MemoryDocument file;
    auto& doc = *file.document;
    doc.setTitle(u"Caf\u00e9 (\u65e5\u672c) \\ \U0001F600");
    doc.setAuthor(u"\u0391\u03b8\u03b7\u03bd\u03ac");
    doc.setSubject(u"()\\");
    doc.setKeywords(u"pdf, writer");
    doc.setCreationDate(u"2011-03-07T14:05:09Z");
    doc.setModifiedDate(u"yesterday");
    doc.startDocument();
    doc.startPage(a4);
    doc.endPage();
    doc.endDocument();
    const std::string pdf = file.bytes();
    EXPECT_NE(pdf.find("/CreationDate (D:20110307140509)\r"), std::string::npos);
    EXPECT_NE(pdf.find("/ModDate (D:"), std::string::npos);
    auto info = pdfInfo(checkPdf(pdf));
    EXPECT_EQ(info["Title"], "Caf\u00e9 (\u65e5\u672c) \\ \U0001F600");
    EXPECT_EQ(info["Author"], "\u0391\u03b8\u03b7\u03bd\u03ac");
    EXPECT_EQ(info["Subject"], "()\\");
    EXPECT_EQ(info["Keywords"], "pdf, writer");
}

TEST(PDFDocument, ViewerPreferencesTakeTheFirstNumber)
{
    PDFSettings settings;
    settings.fitWindow = true;
    const std::string pdf = writeDocument({letter}, {}, settings);
    EXPECT_NE(pdf.find("1 0 obj\n<<\n/Type /ViewerPreferences\n/HideToolbar false\n/HideMenubar false\n"
                       "/HideWindowUI false\n/FitWindow true\n/CenterWindow false\n/DisplayDocTitle false\n>>\n"),
              std::string::npos);
    EXPECT_NE(pdf.find("/Type /Catalog\n/Pages 3 0 R\n/ViewerPreferences 1 0 R\n"), std::string::npos);
    checkPdf(pdf);
}

TEST(PDFDocument, PageStartedButNotEndedIsWrittenBeforeTheNext)
{
    MemoryDocument file;
    auto& doc = *file.document;
    doc.startDocument();
    doc.startPage(a4);
    doc.startPage(letter);
    doc.startPage(a4);
    doc.endDocument();
    auto info = pdfInfo(checkPdf(file.bytes()));
    EXPECT_EQ(info["Pages"], "3");
}

TEST(PDFDocument, CallsBeforeStartAreRefused)
{
    MemoryDocument file;
    EXPECT_THROW(file.document->startPage(a4), Core::Exception);
    EXPECT_THROW(file.document->endPage(), Core::Exception);
    EXPECT_THROW(file.document->endDocument(), Core::Exception);
    EXPECT_THROW(file.document->drawLine(0, 0, 1, 1), Core::Exception);
    PDFSettings pdfa;
    pdfa.standard = PDFA1b;
    // An override before the start writes nothing: it is what the document starts with.
    file.document->overrideSettings(pdfa);
    EXPECT_EQ(file.document->getSettings().standard, PDFA1b);
    EXPECT_EQ(file.sink->size(), 0u);
}

TEST(PDFDocument, CopiesWriteIntoTheSameFile)
{
    MemoryDocument file;
    file.document->startDocument();
    PDFDocument copy(*file.document);
    copy.startPage(a4);
    copy.endPage();
    file.document->startPage(letter);
    file.document->endPage();
    copy.endDocument();
    auto info = pdfInfo(checkPdf(file.bytes()));
    EXPECT_EQ(info["Pages"], "2");
    EXPECT_EQ(copy.getDocumentId(), file.document->getDocumentId());
}

TEST(PDFDocument, MergedOutputContinuesTheOffsets)
{
    auto first = makeSmart<Core::IO::MemoryStream>();
    auto second = makeSmart<Core::IO::MemoryStream>();
    PDFDocument doc(first);
    doc.startDocument();
    doc.startPage(a4);
    doc.endPage();
    const std::size_t split = first->size();
    doc.setMergedOutputStream(second);
    doc.startPage(a4);
    doc.endPage();
    doc.endDocument();
    std::string pdf(first->bytes().begin(), first->bytes().end());
    pdf.append(second->bytes().begin(), second->bytes().end());
    EXPECT_GT(second->size(), 0u);
    const auto positions = objectPositions(pdf);
    EXPECT_GT(positions.rbegin()->second, split);
    checkPdf(pdf);
}

TEST(PDFDocument, OverrideSettingsReachesGetSettings)
{
    MemoryDocument file;
    file.document->startDocument();
    PDFSettings changed;
    changed.compressStreams = false;
    changed.numberPrecision = 1;
    file.document->overrideSettings(changed);
    EXPECT_FALSE(file.document->getSettings().compressStreams);
    EXPECT_EQ(file.document->getSettings().numberPrecision, 1);
}

TEST(PDFDocument, DocumentIdentifiersDifferInTheirRandomHalf)
{
    MemoryDocument a;
    MemoryDocument b;
    const std::string idA = a.document->getDocumentId().toUtf8();
    const std::string idB = b.document->getDocumentId().toUtf8();
    ASSERT_EQ(idA.size(), 32u);
    EXPECT_EQ(idA.substr(0, 16), idA.substr(16));
    EXPECT_NE(idA.substr(8, 8), idB.substr(8, 8));
}

} // namespace
