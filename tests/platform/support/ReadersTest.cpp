#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/Readers.h"

namespace drawpdf::test {
namespace {

std::string padded(std::size_t value, std::size_t width)
{
    std::string digits = std::to_string(value);
    return std::string(width - digits.size(), '0') + digits;
}

std::string stream(const std::string& dictionary, const std::string& data)
{
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// A classic-xref PDF of the given objects, numbered from 1, with the catalog first. The xref entry of
// object shiftedObject points shift bytes past where the object really starts.
struct HandPdf {
    std::string bytes;
    std::vector<std::size_t> offsets;
};

HandPdf buildPdf(const std::vector<std::string>& objects, std::size_t shiftedObject = 0, std::size_t shift = 0)
{
    HandPdf pdf;
    pdf.bytes = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        pdf.offsets.push_back(pdf.bytes.size());
        pdf.bytes += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.bytes.size();
    pdf.bytes += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        std::size_t offset = pdf.offsets[i] + (i + 1 == shiftedObject ? shift : 0);
        pdf.bytes += padded(offset, 10) + " 00000 n \n"; // 20 bytes each, ISO 32000-1, 7.5.4
    }
    pdf.bytes += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
                 std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::vector<std::string> onePageObjects(const std::string& fontName = "Helvetica")
{
    return {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        stream("", "1 0 0 rg 100 592 50 50 re f\nBT /F1 12 Tf 72 700 Td (Hello) Tj ET"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /" + fontName + " >>",
    };
}

const Rgb red{255, 0, 0};
const Rgb white{255, 255, 255};

TEST(ReadersTest, CleanPageReadsBackThroughEveryReader)
{
    const HandPdf hand = buildPdf(onePageObjects());
    TempPdf pdf = checkPdf(hand.bytes);
    EXPECT_TRUE(readersClean(pdf));

    std::map<std::string, std::string> info = pdfInfo(pdf);
    EXPECT_EQ(info["Pages"], "1");
    EXPECT_EQ(info["PDF version"], "1.4");
    EXPECT_EQ(info["Encrypted"], "no");
    EXPECT_EQ(info["Page size"], "612 x 792 pts (letter)");
    EXPECT_EQ(pdfInfo(pdf, {}, 1, 1)["Page 1 size"], "612 x 792 pts (letter)");

    EXPECT_EQ(pdfText(pdf), "Hello\n\n\f");
    std::vector<Word> words = pdfWords(pdf);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "Hello");
    EXPECT_EQ(words[0].page, 1);
    EXPECT_DOUBLE_EQ(words[0].xMin, 72.0);
    // The baseline at y = 700 from the bottom lies 92 points below the top; the box straddles it.
    EXPECT_LT(words[0].yMin, 92.0);
    EXPECT_GT(words[0].yMax, 92.0);

    std::vector<FontRow> fonts = pdfFonts(pdf);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].name, "Helvetica");
    EXPECT_EQ(fonts[0].type, "Type 1");
    EXPECT_EQ(fonts[0].encoding, "Standard");
    EXPECT_FALSE(fonts[0].embedded);
    EXPECT_EQ(fonts[0].objectNumber, 5);
    EXPECT_EQ(fonts[0].generation, 0);

    nlohmann::json json = qpdfJson(pdf);
    EXPECT_EQ(json["pages"].size(), 1u);
    EXPECT_EQ(json["qpdf"][1]["obj:5 0 R"]["value"]["/BaseFont"], "/Helvetica");

    std::vector<XrefRow> xref = qpdfShowXref(pdf);
    ASSERT_EQ(xref.size(), hand.offsets.size());
    for (std::size_t i = 0; i < xref.size(); ++i) {
        EXPECT_EQ(xref[i].objectNumber, int(i + 1));
        EXPECT_EQ(xref[i].kind, XrefRow::Kind::Uncompressed);
        EXPECT_EQ(xref[i].offset, std::int64_t(hand.offsets[i]));
    }
}

TEST(ReadersTest, RenderersAgreeOnWhereThePaintLands)
{
    TempPdf pdf(buildPdf(onePageObjects()).bytes);
    // The square spans x 100..150 and y 592..642 from the bottom; its centre from the top of the page is
    // 792 - 592 - 25 = 175.
    for (const Raster& raster : {render(pdf, 1), renderMupdf(pdf, 1)}) {
        ASSERT_EQ(raster.width(), 612);
        ASSERT_EQ(raster.height(), 792);
        EXPECT_EQ(raster.pixel(125, 175), red);
        EXPECT_EQ(raster.pixel(300, 400), white);
        EXPECT_EQ(raster.pixel(125, 792 - 175), white);
    }
    EXPECT_LT(differingFraction(render(pdf, 1, 36), renderMupdf(pdf, 1, 36)), 0.01);
    EXPECT_EQ(render(pdf, 1, 144).width(), 1224);
    EXPECT_THROW(render(pdf, 1, 20).pixel(170, 0), std::out_of_range);
}

TEST(ReadersTest, WrongXrefOffsetFailsTheCheck)
{
    // Three bytes into "3 0 obj", where qpdf finds no object header and rebuilds the table.
    const HandPdf hand = buildPdf(onePageObjects(), 3, 3);
    static std::string path;
    TempPdf pdf(hand.bytes);
    path = pdf.path();

    ReaderReport report = runReaders(path);
    EXPECT_FALSE(report.ok());
    EXPECT_TRUE(report.failedBy("qpdf"));
    EXPECT_THAT(report.report(), testing::HasSubstr("qpdf --check " + path + ": exit 3"));
    EXPECT_THAT(report.report(), testing::HasSubstr("Attempting to reconstruct cross-reference table"));
    EXPECT_FALSE(readersClean(path));
    EXPECT_NONFATAL_FAILURE(expectReadersClean(path), "qpdf --check");
}

TEST(ReadersTest, PasswordsReachEveryReader)
{
    TempPdf plain(buildPdf(onePageObjects()).bytes);
    TempPdf encrypted;
    ProcessResult made =
        runProcess({"qpdf", "--encrypt", "user", "owner", "256", "--", plain.path(), encrypted.path()});
    ASSERT_TRUE(made.succeeded()) << made.describe();

    EXPECT_TRUE(readersClean(encrypted, {.password = {.user = "user"}}));
    EXPECT_TRUE(readersClean(encrypted, {.password = {.owner = "owner"}}));
    ReaderReport locked = runReaders(encrypted);
    EXPECT_TRUE(locked.failedBy("qpdf") && locked.failedBy("pdfinfo") && locked.failedBy("mutool"))
        << locked.report();

    EXPECT_EQ(pdfInfo(encrypted, {.user = "user"})["Encrypted"].substr(0, 3), "yes");
    EXPECT_EQ(pdfText(encrypted, 1, 1, {.password = {.owner = "owner"}}), "Hello\n\n\f");
    EXPECT_EQ(render(encrypted, 1, 72, {.user = "user"}).pixel(125, 175), red);
    EXPECT_EQ(renderMupdf(encrypted, 1, 72, {.owner = "owner"}).pixel(125, 175), red);
}

TEST(ReadersTest, PdfJsReadsTextAndFields)
{
    if (!pdfJsAvailable())
        GTEST_SKIP() << "node is not installed";
    std::vector<std::string> objects = onePageObjects();
    // A text field on the page, listed by the form.
    objects[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R] >> >>";
    objects[2].insert(objects[2].size() - 2, "/Annots [6 0 R] ");
    objects.push_back("<< /Type /Annot /Subtype /Widget /FT /Tx /T (city) /V (Lyon) /Rect [72 600 200 620] /P 3 0 R "
                      "/DA (/Helv 10 Tf 0 g) >>");
    TempPdf plain(buildPdf(objects).bytes);
    EXPECT_EQ(pdfJsText(plain), (std::vector<std::vector<std::string>>{{"Hello"}}));
    const nlohmann::json fields = pdfJsFields(plain);
    ASSERT_TRUE(fields.contains("fields")) << fields.dump();
    EXPECT_EQ(fields["fields"]["city"][0]["value"], "Lyon");
    EXPECT_EQ(fields["pages"][0][0]["fieldName"], "city");
    EXPECT_EQ(fields["pages"][0][0]["fieldValue"], "Lyon");

    TempPdf encrypted;
    const ProcessResult made =
        runProcess({"qpdf", "--encrypt", "user", "owner", "256", "--", plain.path(), encrypted.path()});
    ASSERT_TRUE(made.succeeded()) << made.describe();
    EXPECT_EQ(pdfJsText(encrypted, {.user = "user"}), (std::vector<std::vector<std::string>>{{"Hello"}}));
    if (pdfJsRenders()) {
        // The red square as the other renderers place it, at 72 dpi and at twice that.
        const Raster page = renderPdfJs(plain, 1);
        ASSERT_EQ(page.width(), 612);
        ASSERT_EQ(page.height(), 792);
        EXPECT_EQ(page.pixel(125, 175), red);
        EXPECT_EQ(page.pixel(160, 175), white);
        const Raster fine = renderPdfJs(encrypted, 1, 144, {.user = "user"});
        ASSERT_EQ(fine.width(), 1224);
        EXPECT_EQ(fine.pixel(250, 350), red);
    }
    // Without its password, or when the file is no PDF, the query fails the test.
    EXPECT_NONFATAL_FAILURE(pdfJsText(encrypted), "PasswordException");
    TempPdf broken(std::string_view("%PDF-1.4\nnot a document\n"));
    EXPECT_NONFATAL_FAILURE(pdfJsFields(broken), "pdfjs");
}

TEST(ReadersTest, DocumentWithoutPagesIsLeftToQpdf)
{
    const HandPdf hand = buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"});
    TempPdf pdf(hand.bytes);
    EXPECT_TRUE(readersClean(pdf, {.allowNoPages = true}));
    ReaderReport strict = runReaders(pdf);
    EXPECT_FALSE(strict.failedBy("qpdf"));
    EXPECT_TRUE(strict.failedBy("pdfinfo")) << strict.report();
    // A file with pages still meets every reader under the option.
    TempPdf broken(buildPdf(onePageObjects(), 3, 3).bytes);
    EXPECT_FALSE(readersClean(broken, {.allowNoPages = true}));
}

TEST(ReadersTest, TablesWithWideAndMissingFieldsParse)
{
    // A font name wider than its pdffonts column, an image XObject and an inline image.
    const std::string longName = "ABCDEF+AVeryLongFontNameThatOverflowsItsColumn-BoldItalic";
    std::vector<std::string> objects = onePageObjects(longName);
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> "
                 "/XObject << /Im1 6 0 R >> >> /Contents 4 0 R >>";
    objects[3] = stream("", "BT /F1 12 Tf 72 700 Td (A&B <C>) Tj ET\n"
                            "q 100 0 0 100 50 50 cm /Im1 Do Q\n"
                            "q 20 0 0 20 300 300 cm BI /W 2 /H 1 /CS /G /BPC 8 ID \x01\xfe EI Q");
    objects.push_back(stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                             "/BitsPerComponent 8 /Interpolate true",
                             std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\xff", 12)));
    TempPdf pdf(buildPdf(objects).bytes);

    std::vector<FontRow> fonts = pdfFonts(pdf);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].name, longName);
    EXPECT_EQ(fonts[0].type, "Type 1");
    EXPECT_EQ(fonts[0].objectNumber, 5);

    std::vector<ImageRow> images = pdfImages(pdf);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].page, 1);
    EXPECT_EQ(images[0].type, "image");
    EXPECT_EQ(images[0].width, 2);
    EXPECT_EQ(images[0].height, 2);
    EXPECT_EQ(images[0].color, "rgb");
    EXPECT_EQ(images[0].components, 3);
    EXPECT_EQ(images[0].bitsPerComponent, 8);
    EXPECT_TRUE(images[0].interpolate);
    EXPECT_EQ(images[0].objectNumber, 6);
    EXPECT_FALSE(images[0].isInline());
    EXPECT_EQ(images[0].size, "12B");
    EXPECT_TRUE(images[1].isInline());
    EXPECT_EQ(images[1].color, "gray");
    EXPECT_EQ(images[1].width, 2);
    EXPECT_EQ(images[1].height, 1);

    std::vector<Word> words = pdfWords(pdf);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "A&B");
    EXPECT_EQ(words[1].text, "<C>");
}

TEST(ReadersTest, TempPdfHoldsTheBytesUntilItGoes)
{
    std::string path;
    {
        Core::IO::MemoryStream stream;
        stream.write(Core::ByteArray::fromString("%PDF-1.4\n"));
        TempPdf first(stream);
        TempPdf second(std::vector<std::uint8_t>{'x'});
        path = first.path();
        EXPECT_NE(first.path(), second.path());
        std::ifstream file(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "%PDF-1.4\n");
        TempPdf moved = std::move(first);
        EXPECT_EQ(moved.path(), path);
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    ProcessResult missing = runProcess({"drawpdf-no-such-reader", "x"});
    EXPECT_FALSE(missing.started);
    EXPECT_THAT(missing.describe(), testing::HasSubstr("drawpdf-no-such-reader not found"));
}

} // namespace
} // namespace drawpdf::test
