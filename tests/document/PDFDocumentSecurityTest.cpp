#include <gtest/gtest.h>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "support/Documents.h"
#include "support/Readers.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

constexpr int printOnly = -3904 | 4; // ISO 32000-1, table 22: bit 3 with the reserved bits set
constexpr int everything = -4;

// A page with a drawing and texts with characters outside ASCII, written with the given security.
std::string securedDocument(SmartPtr<PDFSecurity> security, PDFSettings settings = {})
{
    MemoryDocument file(settings);
    auto& doc = *file.document;
    doc.setTitle(u"Gr\u00fc\u00dfe \u65e5\u672c");
    doc.setAuthor(u"(author)");
    doc.startDocument();
    if (security)
        doc.setDocumentSecurity(security);
    doc.startPage({200, 200});
    doc.setTransform(Drawing::Matrix());
    doc.setStroke(nullptr);
    doc.setFill(makeSmart<Drawing::SolidColorBrush>(Drawing::Color::fromRGB(200, 20, 20)));
    doc.drawRectangle(20, 20, 100, 100, 0, 0);
    doc.endPage();
    doc.endDocument();
    return file.bytes();
}

std::string line(const std::string& text, const std::string& prefix)
{
    const std::size_t at = text.find(prefix);
    return at == std::string::npos ? "" : text.substr(at + prefix.size(), text.find('\n', at) - at - prefix.size());
}

TEST(PDFDocumentSecurity, KeysPasswordsAndPermissions)
{
    const struct {
        bool longKey;
        const char* user;
        const char* owner;
        int permissions;
        const char* revision;
        const char* bits;
        const char* print;
        const char* modify;
    } cases[] = {
        {true, "user", "", 0, "3", "128", "not allowed", "not allowed"},
        {true, "", "owner", printOnly, "3", "128", "allowed", "not allowed"},
        {true, "user", "owner", everything, "3", "128", "allowed", "allowed"},
        {false, "user", "", 0, "2", "40", "not allowed", "not allowed"},
        {false, "", "owner", printOnly, "2", "40", "allowed", "not allowed"},
        {false, "user", "owner", everything, "2", "40", "allowed", "allowed"},
    };
    const std::string plain = securedDocument(nullptr);
    const Raster expected = render(TempPdf(plain), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.owner + " " + c.bits);
        const auto security = makeSmart<PDFSecurity>(Core::String::fromAscii(c.user), Core::String::fromAscii(c.owner),
                                                     c.permissions, c.longKey);
        const std::string pdf = securedDocument(security);
        const Password right{.user = c.user, .owner = c.owner};
        const auto file = checkPdf(pdf, {.password = right});

        const std::string password = *c.owner ? c.owner : c.user;
        const ProcessResult shown = runProcess({"qpdf", "--show-encryption", "--password=" + password, file.path()});
        EXPECT_EQ(line(shown.out, "R = "), c.revision) << shown.out;
        EXPECT_EQ(line(shown.out, "P = "), std::to_string(c.permissions | (c.longKey ? -3904 : -64))) << shown.out;
        EXPECT_EQ(line(shown.out, "print low resolution: "), c.print);
        EXPECT_EQ(line(shown.out, "modify other: "), c.modify);
        if (*c.user) {
            const std::string wrong = "--password=wrong";
            EXPECT_EQ(runProcess({"qpdf", "--check", wrong, file.path()}).exitCode, 2);
        }
        // Every string and stream is encrypted: the title is readable only through a reader.
        EXPECT_EQ(pdf.find("(author)"), std::string::npos);
        EXPECT_EQ(pdfInfo(file, right)["Title"], "Gr\u00fc\u00dfe \u65e5\u672c");
        EXPECT_EQ(pdfInfo(file, right)["Author"], "(author)");
        const Raster decrypted = render(file, 1, 72, right);
        EXPECT_EQ(differingFraction(decrypted, expected, 0), 0.0);
    }
}

TEST(PDFDocumentSecurity, SettingsPasswordsEncryptWith128Bits)
{
    PDFSettings settings;
    settings.userPassword = u"secret";
    const std::string pdf = securedDocument(nullptr, settings);
    const auto file = checkPdf(pdf, {.password = {.user = "secret"}});
    const ProcessResult shown = runProcess({"qpdf", "--show-encryption", "--password=secret", file.path()});
    EXPECT_EQ(line(shown.out, "R = "), "3");
    EXPECT_NE(pdf.find("%Encrypted document produced by"), std::string::npos);
}

TEST(PDFDocumentSecurity, RefusedWhereItCannotBeHonoured)
{
    for (const int standard : {PDFA1b, PDFX1a}) {
        PDFSettings settings;
        settings.standard = standard;
        MemoryDocument file(settings);
        file.document->startDocument();
        try {
            file.document->setDocumentSecurity(makeSmart<PDFSecurity>(u"u", u"o", 0, true));
            ADD_FAILURE() << "no exception";
        } catch (const Core::Exception& e) {
            EXPECT_EQ(e.getMessageNumber(), 24012);
            EXPECT_EQ(e.getCodeLine(), 334);
        }
    }
    // After a page went out in the clear, and a second time.
    MemoryDocument late;
    late.document->startDocument();
    late.document->startPage({10, 10});
    late.document->endPage();
    EXPECT_THROW(late.document->setDocumentSecurity(makeSmart<PDFSecurity>(u"u", u"", 0, true)), Core::Exception);
    MemoryDocument twice;
    twice.document->startDocument();
    twice.document->setDocumentSecurity(makeSmart<PDFSecurity>(u"u", u"", 0, true));
    EXPECT_THROW(twice.document->setDocumentSecurity(makeSmart<PDFSecurity>(u"v", u"", 0, true)), Core::Exception);
    // A password character PDFDocEncoding cannot hold.
    MemoryDocument cjk;
    cjk.document->startDocument();
    EXPECT_THROW(cjk.document->setDocumentSecurity(makeSmart<PDFSecurity>(u"\u65e5", u"", 0, true)), Core::Exception);
    cjk.document->endDocument();
    checkPdf(cjk.bytes(), {.allowNoPages = true});
}

} // namespace
