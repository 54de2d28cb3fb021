#include <gtest/gtest.h>

#include "drawpdf/PDFDocument.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

TEST(PDFPage, EmptyPageObjects)
{
    const std::string pdf = writeDocument({{200, 100}}, {}, uncompressed());
    // Catalog 1, page tree 2, page 3, its resources 4, its content 5.
    EXPECT_NE(pdf.find("4 0 obj\n<<\n/ProcSet [/PDF /ImageC /Text]\n>>\nendobj\n"), std::string::npos);
    EXPECT_NE(pdf.find("3 0 obj\n<<\n/Type/Page\n/Parent 2 0 R\n/MediaBox [0 0 200 100]\n/TrimBox [0 0 200 100]\n"
                       "/CropBox [0 0 200 100]\n/BleedBox [0 0 200 100]\n/Contents 5 0 R\n/Resources 4 0 R\n>>\nendobj\n"),
              std::string::npos);
    EXPECT_NE(pdf.find("5 0 obj\n<<\n/Length 4\n>>\nstream\r\n1 g\n\r\nendstream\nendobj\n"), std::string::npos);
    EXPECT_NE(pdf.find("2 0 obj\n<<\n/Type/Pages\n/Count 1\n/Kids [3 0 R ]\n>>\nendobj\n"), std::string::npos);
    checkPdf(pdf);
}

TEST(PDFPage, BoxesAreWrittenAsStored)
{
    const std::string pdf = writeDocument({{595, 842}}, [](PDFDocument& doc, int) {
        doc.setPageTrimBox({10, 20, 500, 700});
        doc.setPageBleedBox({0.000001f, 0.000001f, 590, 840});
    }, uncompressed());
    EXPECT_NE(pdf.find("/TrimBox [10 20 500 700]\n"), std::string::npos);
    EXPECT_NE(pdf.find("/BleedBox [0 0 590 840]\n"), std::string::npos);
    checkPdf(pdf);
}

TEST(PDFPage, WhiteFillFirstUnderEveryStandard)
{
    EXPECT_EQ(contentStream(writeDocument({{100, 100}}, {}, uncompressed(PDFX1a))), "0 0 0 0 k\n");
    EXPECT_EQ(contentStream(writeDocument({{100, 100}}, {}, uncompressed(PDFA1b))), "1 g\n");
}

TEST(PDFPage, TaggedPagesNameTheirStructParents)
{
    const std::string pdf = writeDocument({{100, 100}}, {}, uncompressed(TaggedPDF));
    EXPECT_NE(pdf.find("/Resources 6 0 R\n/StructParents 5\n>>"), std::string::npos);
    EXPECT_EQ(writeDocument({{100, 100}}, {}, uncompressed()).find("/StructParents"), std::string::npos);
}

} // namespace
