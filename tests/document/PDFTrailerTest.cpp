#include <gtest/gtest.h>

#include "document/PDFCatalog.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "page/PDFPage.h"
#include "page/PDFPages.h"
#include "support/Readers.h"

namespace {

using namespace Drawing::PDF;

// A file assembled from the trailer's own pieces: header, page tree, catalog, tail.
struct TailFixture : testing::Test {
    void start(int standard)
    {
        PDFSettings settings;
        settings.standard = standard;
        settings.compressStreams = false;
        sink = makeSmart<Core::IO::MemoryStream>();
        out = makeSmart<PDFStream>(sink);
        trailer = makeSmart<PDFTrailer>(settings, Core::DateTime(2011, 3, 7, 14, 5, 9), out);
        catalog = makeSmart<PDFCatalog>(trailer.get());
        pages = makeSmart<PDFPages>(trailer.get());
        trailer->setCatalog(catalog.get());
        out->write(trailer->getHeader());
    }
    void finish()
    {
        pages->write(out);
        catalog->write(out);
        trailer->writeTrailer();
    }
    std::string written() const { return std::string(sink->bytes().begin(), sink->bytes().end()); }

    SmartPtr<Core::IO::MemoryStream> sink;
    SmartPtr<PDFStream> out;
    SmartPtr<PDFTrailer> trailer;
    SmartPtr<PDFCatalog> catalog;
    SmartPtr<PDFPages> pages;
};

TEST_F(TailFixture, SmallestFileHasFourEntries)
{
    start(PlainPDF);
    finish();
    const std::string pdf = written();
    const std::size_t xref = pdf.find("xref\n");
    EXPECT_EQ(pdf.substr(xref, 9 + 20), "xref\n0 4\n0000000000 65535 f \n");
    EXPECT_NE(pdf.find("trailer\n<<\n/Size 4\n/Info 3 0 R\n/Root 1 0 R\n>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n"),
              std::string::npos);
    EXPECT_EQ(pdf.find("/ID"), std::string::npos);
}

TEST_F(TailFixture, NumbersNeverWrittenAreFreeEntriesOutsidePDFA)
{
    start(PlainPDF);
    const int lost = trailer->allocateObjectNumber();
    const int alsoLost = trailer->allocateObjectNumber();
    drawpdf::test::ReaderOptions noPages{.allowNoPages = true};
    finish();
    const std::string pdf = written();
    const std::size_t table = pdf.find("xref\n0 6\n") + 9;
    EXPECT_EQ(pdf.substr(table, 20), "0000000003 65535 f \n");
    EXPECT_EQ(pdf.substr(table + 20 * lost, 20), "0000000004 00001 f \n");
    EXPECT_EQ(pdf.substr(table + 20 * alsoLost, 20), "0000000000 00001 f \n");
    drawpdf::test::checkPdf(pdf, noPages);
}

TEST_F(TailFixture, PDFAStopsAtTheFirstNumberWithoutObject)
{
    start(PDFA1b);
    trailer->allocateObjectNumber();
    pages->write(out);
    catalog->write(out);
    try {
        trailer->writeTrailer();
        FAIL() << "no exception";
    } catch (const Core::Exception& e) {
        EXPECT_EQ(e.getMessageNumber(), 24015);
        EXPECT_STREQ(e.getCodeFile(), "PDFTrailer");
        EXPECT_EQ(e.getCodeLine(), 104);
    }
    // The entries of the objects before the missing one are written, nothing after them.
    const std::string pdf = written();
    const std::size_t table = pdf.find("xref\n0 5\n") + 9;
    EXPECT_EQ(pdf.size(), table + 3 * 20);
}

TEST_F(TailFixture, OffsetsPastTenDigitsAreRefused)
{
    start(PlainPDF);
    trailer->setObjectOffset(trailer->getPagesObjectNumber(), 10'000'000'000ULL);
    catalog->write(out);
    trailer->setObjectOffset(trailer->getPagesObjectNumber(), 10'000'000'000ULL);
    EXPECT_THROW(trailer->writeTrailer(), Core::IOException);
}

TEST_F(TailFixture, PageMapsAndMarkedContent)
{
    start(PlainPDF);
    PDFPage first(trailer.get(), *pages, Drawing::SizeF(100, 200));
    PDFPage second(trailer.get(), *pages, Drawing::SizeF(300, 400));
    EXPECT_EQ(trailer->getPageObjectNumber(0), first.getObjectNumber());
    EXPECT_EQ(trailer->getPageObjectNumber(1), second.getObjectNumber());
    EXPECT_EQ(trailer->getPageObjectNumber(2), 0);
    EXPECT_EQ(trailer->getPageSize(1), Drawing::SizeF(300, 400));
    EXPECT_EQ(trailer->getPageSize(7), Drawing::SizeF());
    EXPECT_EQ(trailer->getNextPageNumber(), 3);
    trailer->resetMarkedContentCounter();
    EXPECT_EQ(trailer->nextMarkedContentId(), 0);
    EXPECT_EQ(trailer->nextMarkedContentId(), 1);
}

TEST_F(TailFixture, FileIdentifierHalvesAreEqual)
{
    start(PDFX1a);
    const Core::ByteArray id = trailer->getFileId();
    ASSERT_EQ(id.size(), 16u);
    // The creation seconds, low byte first.
    const auto seconds = static_cast<std::uint32_t>(Core::DateTime(2011, 3, 7, 14, 5, 9).getTotalSeconds());
    EXPECT_EQ(id[0], seconds & 0xFF);
    EXPECT_EQ(id[3], seconds >> 24);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(id[i], id[i + 8]);
    EXPECT_EQ(trailer->getFileIdHex().length(), 32u);
}

TEST_F(TailFixture, RegistryMissesRaiseTheirMessages)
{
    start(PlainPDF);
    const struct {
        std::function<void()> lookup;
        int message;
        int line;
    } cases[] = {
        {[&] { trailer->getImageName(u"x"); }, 24001, 327},
        {[&] { trailer->getXObject(u"x"); }, 24002, 362},
        {[&] { trailer->getSpotColorName(u"x"); }, 24003, 399},
        {[&] { trailer->getICCProfileName(u"x"); }, 24004, 524},
        {[&] { trailer->getGradient(u"x"); }, 24005, 450},
        {[&] { trailer->getPatternObjectNumber(u"x"); }, 24006, 481},
        {[&] { trailer->getGraphicsStateName(u"x"); }, 0, 232},
    };
    for (const auto& c : cases) {
        try {
            c.lookup();
            ADD_FAILURE() << "no exception for line " << c.line;
        } catch (const Core::Exception& e) {
            EXPECT_EQ(e.getMessageNumber(), c.message);
            EXPECT_EQ(e.getCodeLine(), c.line);
        }
    }
}

} // namespace
