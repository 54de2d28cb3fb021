#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>

#include "drawpdf/PDFCertId.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/TimeStamp.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "platform/security/CertStore.h"
#include "platform/security/Signature.h"
#include "support/ConformanceCheck.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/Refusal.h"
#include "support/SigningIdentities.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

const Drawing::SizeF a4(595.0f, 842.0f);

class SignatureTest : public testing::Test {
protected:
    void SetUp() override { setCertificateStore(SigningIdentities::instance().directory().string(), "secret"); }

    static SmartPtr<PDFCertId> rsa() { return makeSmart<PDFCertId>(u"Test Signer RSA", u"Drawpdf Tests"); }
    static SmartPtr<TimeStamp> march2011() { return makeSmart<TimeStamp>(2011, 3, 7, 14, 5, 9, 0); }
};

std::string trailerSize(const std::string& pdf)
{
    const std::size_t at = pdf.rfind("/Size ");
    return at == std::string::npos ? std::string() : pdf.substr(at, pdf.find_first_of("\r\n/", at + 1) - at);
}

// The numbers of "/ByteRange [0 a b len]".
std::vector<std::size_t> byteRange(const std::string& pdf)
{
    const std::regex pattern("/ByteRange \\[0 ([0-9]+) ([0-9]+) ([0-9]+)\\]");
    std::smatch match;
    if (!std::regex_search(pdf, match, pattern))
        return {};
    return {std::stoul(match[1]), std::stoul(match[2]), std::stoul(match[3])};
}

// The byte range leaves out exactly the hexadecimal /Contents string and covers the file to its end;
// the string holds upper-case digits only.
void expectByteRangeSpansContents(const std::string& pdf)
{
    const std::vector<std::size_t> range = byteRange(pdf);
    ASSERT_EQ(range.size(), 3u) << "no byte range";
    const std::size_t contents = pdf.find("/Contents <");
    ASSERT_NE(contents, std::string::npos);
    EXPECT_EQ(range[0], contents + 10) << "a is the offset of '<'";
    EXPECT_EQ(pdf[range[1] - 1], '>');
    EXPECT_EQ(range[1] + range[2], pdf.size());
    const std::string digits = pdf.substr(range[0] + 1, range[1] - range[0] - 2);
    EXPECT_EQ(digits.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(digits.find_first_not_of('0'), std::string::npos) << "the signature was never written";
    // The reserved line keeps its length: blanks fill it up to its line feed.
    const std::size_t line = pdf.find("/ByteRange [");
    EXPECT_EQ(pdf.find('\n', line) - line, 59u);
}

TEST_F(SignatureTest, SignedDocumentsVerifyInEveryProtection)
{
    for (const Protection protection : everyProtection) {
        SCOPED_TRACE(static_cast<int>(protection));
        MemoryDocument file = startedDocument(protection);
        PDFDocument& doc = *file.document;
        doc.setCertId(rsa(), u"Ann Signer", u"Basel", u"Approval (final)", u"Approval", march2011());
        doc.startPage(a4);
        doc.setTransform(Drawing::Matrix());
        doc.drawRectangle(10, 10, 100, 50, 0, 0);
        doc.insertSignature(0, Drawing::RectF(100, 100, 200, 40));
        doc.endPage();
        doc.endDocument();

        const std::string pdf = file.bytes();
        EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
        EXPECT_EQ(countOf(pdf, "%PDF-"), 1) << "the header is copied once";
        expectByteRangeSpansContents(pdf);
        const TempPdf checked = checkPdf(pdf, {.password = passwordFor(protection)});
        const std::string report = pdfsig(checked.path(), passwordFor(protection));
        EXPECT_NE(report.find("Signature Validation: Signature is Valid."), std::string::npos) << report;
        EXPECT_NE(report.find("Signer Certificate Common Name: Test Signer RSA"), std::string::npos) << report;
        EXPECT_NE(report.find("Total document signed"), std::string::npos) << report;
    }
}

// The header line is the one the host's stream received at the start: a standard overridden before the
// signature is set up changes neither the copy nor what is signed.
TEST_F(SignatureTest, OverrideBeforeSigningKeepsTheHeader)
{
    const struct {
        int before;
        int after;
        const char* header;
    } cases[] = {{PlainPDF, PDFX1a, "%PDF-1.4\n"}, {PDFX1a, PlainPDF, "%PDF-1.3\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        MemoryDocument file(uncompressed(c.before));
        PDFDocument& doc = *file.document;
        doc.setTitle(u"Signed");
        doc.startDocument();
        PDFSettings after = uncompressed(c.after);
        doc.overrideSettings(after);
        doc.setCertId(rsa(), u"Ann", u"", u"", u"Approval", march2011());
        doc.startPage(a4);
        doc.insertSignature(-1, Drawing::RectF());
        doc.endPage();
        doc.endDocument();
        const std::string pdf = file.bytes();
        EXPECT_EQ(pdf.substr(0, 9), c.header);
        EXPECT_EQ(countOf(pdf, "%PDF-"), 1);
        expectByteRangeSpansContents(pdf);
        const TempPdf checked = checkPdf(pdf);
        EXPECT_NE(pdfsig(checked.path()).find("Signature Validation: Signature is Valid."), std::string::npos)
            << pdfsig(checked.path());
    }
}

// The signed file reaches the host's stream in one copy at the end: a failure there leaves no finished
// file, and the document refuses every later call.
TEST_F(SignatureTest, FailedCopyToTheHostBreaksTheDocument)
{
    class FailingAfterHeader : public Core::IO::MemoryStream {
    public:
        void write(const std::uint8_t* data, std::size_t start, std::size_t count) override
        {
            if (++writes_ > 2)
                throw std::runtime_error("disk full");
            MemoryStream::write(data, start, count);
        }
        using MemoryStream::write;

    private:
        int writes_ = 0;
    };
    auto sink = makeSmart<FailingAfterHeader>();
    PDFDocument doc(sink, PDFSettings());
    doc.startDocument();
    doc.setCertId(rsa(), u"Ann", u"", u"", u"Approval", march2011());
    doc.startPage(a4);
    doc.insertSignature(0, Drawing::RectF(100, 100, 200, 40));
    doc.endPage();
    try {
        doc.endDocument();
        ADD_FAILURE() << "the copy was taken for done";
    } catch (const Core::Exception& error) {
        EXPECT_EQ(error.getMessageNumber(), 24032);
    }
    try {
        doc.endDocument();
        ADD_FAILURE() << "a broken document ended";
    } catch (const Core::Exception& error) {
        EXPECT_EQ(error.getMessageNumber(), 24031);
    }
    const std::string bytes(sink->bytes().begin(), sink->bytes().end());
    EXPECT_EQ(bytes.find("%%EOF"), std::string::npos);
}

TEST_F(SignatureTest, DictionaryAndWidgetBytes)
{
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.setCertId(rsa(), u"", u"", u"Approval (final)", u"", march2011());
    doc.startPage(a4);
    doc.insertSignature(0, Drawing::RectF(100, 100, 200, 40));
    doc.endPage();
    doc.endDocument();
    const std::string pdf = file.bytes();
    checkPdf(pdf);

    const std::string widget = objectWith(pdf, "/FT /Sig");
    const std::string dictionary = objectWith(pdf, "/Type /Sig");
    const std::string page = objectWith(pdf, "/Type/Page\n");
    const std::string pageNumber = page.substr(0, page.find(' '));
    const std::regex widgetBytes("[0-9]+ 0 obj\n<<\n/Type /Annot\n/Subtype /Widget\n/Rect \\[75 767 225 737\\]\n"
                                 "/P " + pageNumber + " 0 R\n/T \\(Signature\\)\n/FT /Sig\n/V ([0-9]+) 0 R\n/F 4\n"
                                 "/AP << /N ([0-9]+) 0 R >>\n>>\nendobj\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(widget, match, widgetBytes)) << widget;
    EXPECT_NE(page.find("/Annots [" + widget.substr(0, widget.find(' ')) + " 0 R "), std::string::npos) << page;
    EXPECT_EQ(dictionary.substr(0, dictionary.find('\n') + 1), match[1].str() + " 0 obj\n");

    const std::regex dictionaryBytes("[0-9]+ 0 obj\n<<\n/Type /Sig\n/Filter /Adobe.PPKMS\n/SubFilter "
                                     "/adbe.pkcs7.detached\n/Reason \\(Approval \\\\\\(final\\\\\\)\\)\n"
                                     "/M \\(D:201103071405Z\\)\n/Contents <[0-9A-F]+>\n/ByteRange \\[0 [0-9]+ [0-9]+ "
                                     "[0-9]+\\] *\n>>\nendobj\n");
    EXPECT_TRUE(std::regex_match(dictionary, dictionaryBytes)) << dictionary;
    // The widget's object is right before the dictionary it names.
    EXPECT_LT(pdf.find(widget), pdf.find(dictionary));
    EXPECT_NE(pdf.find("/SigFlags 3"), std::string::npos);
}

TEST_F(SignatureTest, InvisibleFieldNamesPageZeroAndStandsInNoAnnots)
{
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.setCertId(rsa(), u"Ann", u"", u"", u"Hidden", march2011());
    doc.startPage(a4);
    doc.endPage();
    doc.startPage(a4);
    doc.insertSignature(-1, Drawing::RectF(5, 5, 50, 50));
    doc.endPage();
    doc.endDocument();
    const std::string pdf = file.bytes();
    const TempPdf checked = checkPdf(pdf);

    const std::string widget = objectWith(pdf, "/FT /Sig");
    const std::string firstPage = objectWith(pdf, "/Type/Page\n");
    EXPECT_NE(widget.find("/Rect [0.000 0.000 0.000 0.000]\n/P " + firstPage.substr(0, firstPage.find(' ')) +
                          " 0 R\n/T (Hidden)\n"),
              std::string::npos)
        << widget;
    EXPECT_EQ(pdf.find("/Annots"), std::string::npos);
    EXPECT_NE(objectWith(pdf, "/Type /Sig").find("/Name (Ann)\n/M "), std::string::npos);
    EXPECT_NE(pdfsig(checked.path()).find("Signature is Valid."), std::string::npos) << pdfsig(checked.path());
}

TEST_F(SignatureTest, TwoFieldsShareOneSignatureDictionary)
{
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.setCertId(rsa(), u"", u"", u"", u"Both", march2011());
    doc.startPage(a4);
    doc.insertSignature(0, Drawing::RectF(10, 10, 100, 30));
    doc.endPage();
    doc.startPage(a4);
    doc.insertSignature(1, Drawing::RectF(10, 10, 100, 30));
    doc.insertSignature(-1, Drawing::RectF());
    doc.endPage();
    doc.endDocument();
    const std::string pdf = file.bytes();
    const TempPdf checked = checkPdf(pdf);

    EXPECT_EQ(countOf(pdf, "/Type /Sig\n"), 1);
    EXPECT_EQ(countOf(pdf, "/FT /Sig\n"), 3);
    const std::regex value("/V ([0-9]+) 0 R");
    std::set<std::string> targets;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), value); it != std::sregex_iterator(); ++it)
        targets.insert((*it)[1]);
    EXPECT_EQ(targets.size(), 1u);
    expectByteRangeSpansContents(pdf);
    const std::string report = pdfsig(checked.path());
    EXPECT_EQ(countOf(report, "Signature is Valid."), 3) << report;
}

// Other objects wait in the file tail's list too; the field behind them still signs the file.
TEST_F(SignatureTest, FieldAfterOtherDeferredObjectsSigns)
{
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.setCertId(rsa(), u"", u"", u"", u"", {});
    doc.startPage(a4);
    const SmartPtr<Drawing::IOutputContext> unplaced = doc.createDocumentFragment(50, 50);
    unplaced->drawRectangle(0, 0, 10, 10, 0, 0);
    doc.insertSignature(0, Drawing::RectF(10, 10, 100, 30));
    doc.endPage();
    doc.endDocument();
    const TempPdf checked = checkPdf(file.bytes());
    EXPECT_NE(pdfsig(checked.path()).find("Signature is Valid."), std::string::npos) << pdfsig(checked.path());
}

TEST_F(SignatureTest, CertificateLookup)
{
    struct Case {
        const char16_t* subject;
        const char16_t* issuer;
        const char* signer; // common name pdfsig reports; null when the store has no match
    };
    const Case cases[] = {
        {u"test signer ec", u"", "Test Signer EC"},
        {u"CN=Test Signer PKCS12", u"O=Drawpdf Tests", "Test Signer PKCS12"},
        {u"Test Signer RSA", u"Someone Else", nullptr},
        {u"Nobody", u"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Core::String(c.subject).toUtf8());
        MemoryDocument file(uncompressed());
        PDFDocument& doc = *file.document;
        doc.startDocument();
        if (!c.signer) {
            try {
                doc.setCertId(makeSmart<PDFCertId>(c.subject, c.issuer), u"", u"", u"", u"", {});
                ADD_FAILURE() << "no exception";
            } catch (const Core::Exception& e) {
                EXPECT_EQ(e.getMessageNumber(), 24019);
                EXPECT_STREQ(e.getCodeFile(), "PDFSignature");
                EXPECT_EQ(e.getCodeLine(), 75);
                EXPECT_NE(e.getMessage().toUtf8().find(Core::String(c.subject).toUtf8()), std::string::npos);
            }
            // The failed set-up changed nothing: the document ends unsigned on the host's stream.
            doc.startPage(a4);
            doc.endPage();
            doc.endDocument();
            const std::string pdf = file.bytes();
            checkPdf(pdf);
            EXPECT_EQ(pdf.find("/Sig"), std::string::npos);
            EXPECT_EQ(trailerSize(pdf), trailerSize(writeDocument({a4}, {}, uncompressed()))) << "no number taken in vain";
            continue;
        }
        doc.setCertId(makeSmart<PDFCertId>(c.subject, c.issuer), u"", u"", u"", u"", {});
        doc.startPage(a4);
        doc.insertSignature(0, Drawing::RectF(0, 0, 40, 40));
        doc.endPage();
        doc.endDocument();
        const TempPdf checked = checkPdf(file.bytes());
        const std::string report = pdfsig(checked.path());
        EXPECT_NE(report.find("Signature is Valid."), std::string::npos) << report;
        EXPECT_NE(report.find(std::string("Common Name: ") + c.signer), std::string::npos) << report;
    }
}

TEST_F(SignatureTest, SignFromRootAddsAnInvisibleField)
{
    struct Case {
        bool visible;
        bool signedFile;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.visible);
        MemoryDocument file(uncompressed());
        PDFDocument& doc = *file.document;
        doc.startDocument();
        doc.setSigRefFromRoot();
        if (c.visible)
            doc.setVisibleSignature();
        doc.setCertId(rsa(), u"", u"", u"", u"", {});
        doc.startPage(a4);
        doc.endPage();
        doc.endDocument();
        const std::string pdf = file.bytes();
        const TempPdf checked = checkPdf(pdf);
        // With a visible signature asked for and none inserted, the file still reaches the host, unsigned.
        EXPECT_EQ(pdf.find("/FT /Sig") != std::string::npos, c.signedFile);
        if (c.signedFile) {
            EXPECT_NE(pdfsig(checked.path()).find("Signature is Valid."), std::string::npos);
        }
    }
}

TEST_F(SignatureTest, UnsignedCopyWhenNoFieldIsInserted)
{
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.setCertId(rsa(), u"", u"", u"", u"", {});
    doc.startPage(a4);
    doc.endPage();
    doc.endDocument();
    const std::string pdf = file.bytes();
    checkPdf(pdf);
    EXPECT_EQ(countOf(pdf, "%PDF-1.4\n"), 1);
    // The dictionary is written by its first field only; without one, its number is a free entry.
    EXPECT_EQ(pdf.find("/Type /Sig"), std::string::npos);
}

// The file being signed is assembled in memory: a merged stream given meanwhile gets all of it past the
// header, whether a field is signed or not.
TEST_F(SignatureTest, MergedStreamTakesTheRestOfTheFile)
{
    for (const bool signed_ : {false, true}) {
        SCOPED_TRACE(signed_);
        MemoryDocument file(uncompressed());
        PDFDocument& doc = *file.document;
        doc.startDocument();
        doc.setCertId(rsa(), u"Ann", u"", u"", u"Approval", march2011());
        const auto rest = makeSmart<Core::IO::MemoryStream>();
        doc.setMergedOutputStream(rest);
        doc.startPage(a4);
        if (signed_)
            doc.insertSignature(0, Drawing::RectF(10, 10, 80, 30));
        doc.endPage();
        doc.endDocument();
        const Core::ByteArray tail = rest->toByteArray();
        const std::string pdf = file.bytes() + std::string(reinterpret_cast<const char*>(tail.data()), tail.size());
        checkPdf(pdf);
        EXPECT_EQ(countOf(pdf, "%PDF-1.4\n"), 1);
        EXPECT_EQ(pdf.find("/Type /Sig") != std::string::npos, signed_);
    }
}

// Every widget is printed and has an appearance (ISO 19005-1, 6.5.3): a signed PDF/A file keeps its
// standard, and a visible field shows the signer and the time in an embedded font.
TEST_F(SignatureTest, SignedPdfAKeepsItsStandard)
{
    for (const bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        PDFSettings settings;
        settings.standard = PDFA1b;
        settings.compressStreams = false;
        MemoryDocument file(settings);
        PDFDocument& doc = *file.document;
        doc.startDocument();
        doc.setCertId(rsa(), u"Ann Signer", u"Basel", u"Approval", u"", march2011());
        doc.startPage(a4);
        doc.insertSignature(visible ? 0 : -1, Drawing::RectF(100, 100, 300, 60));
        doc.endPage();
        doc.endDocument();
        const std::string pdf = file.bytes();
        expectPdfA1(pdf, 'B');
        const std::string widget = objectWith(pdf, "/FT /Sig");
        EXPECT_NE(widget.find("/F 4\n"), std::string::npos) << widget;
        const TempPdf checked = checkPdf(pdf);
        const std::string report = pdfsig(checked.path());
        EXPECT_NE(report.find("Signature Validation: Signature is Valid."), std::string::npos) << report;
        if (!visible) {
            EXPECT_NE(pdf.find("/BBox [0 0 0 0]\n"), std::string::npos);
            continue;
        }
        // The field spans points 75 to 300 across and 767 to 722 up: its text darkens some of it.
        const Raster page = render(checked.path(), 1);
        int dark = 0;
        for (int y = 75; y < 120; ++y)
            for (int x = 75; x < 300; ++x)
                dark += page.pixel(x, y).r < 128 ? 1 : 0;
        EXPECT_GT(dark, 50);
    }
}

// A document set up for signing that gets no field is written whole, unsigned, and says so; under PDF/A
// too, where the signature dictionary's number would otherwise be left without its object.
TEST_F(SignatureTest, DocumentEndsUnsignedWithAWarning)
{
    for (const int standard : {PlainPDF, PDFA1b}) {
        SCOPED_TRACE(standard);
        PDFSettings settings;
        settings.standard = standard;
        MemoryDocument file(settings);
        PDFDocument& doc = *file.document;
        doc.startDocument();
        doc.setCertId(rsa(), u"", u"", u"", u"", {});
        doc.startPage(a4);
        doc.endPage();
        LogCapture log;
        doc.endDocument();
        const std::string pdf = file.bytes();
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find("set up for signing"), std::string::npos) << log.warnings[0];
        EXPECT_EQ(pdf.find("/Sig"), std::string::npos);
        if (standard == PDFA1b)
            expectPdfA1(pdf, 'B');
        else
            checkPdf(pdf);
    }
}

TEST_F(SignatureTest, MisuseIsRefusedBeforeAnythingIsWritten)
{
    MemoryDocument file(uncompressed());
    PDFDocument& doc = *file.document;
    doc.startDocument();
    doc.startPage(a4);
    EXPECT_EQ(refusalOf([&] { doc.insertSignature(0, Drawing::RectF(0, 0, 10, 10)); }), 24047);
    EXPECT_EQ(refusalOf([&] { doc.insertSignature(-1, Drawing::RectF()); }), 24047);
    EXPECT_THROW(doc.setCertId(SmartPtr<PDFCertId>(), u"", u"", u"", u"", {}), Core::InvalidArgumentException);
    doc.setCertId(rsa(), u"", u"", u"", u"", {});
    EXPECT_THROW(doc.setCertId(rsa(), u"", u"", u"", u"", {}), Core::InvalidArgumentException);
    EXPECT_EQ(refusalOf([&] { doc.setCertId(rsa(), u"", u"", u"", u"", {}); }), 24049);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(doc.insertSignature(0, Drawing::RectF(nan, 0, 10, 10)), Core::InvalidArgumentException);
    EXPECT_THROW(doc.insertSignature(1, Drawing::RectF(0, 0, 10, 10)), Core::InvalidArgumentException);
    EXPECT_EQ(refusalOf([&] { doc.insertSignature(1, Drawing::RectF(0, 0, 10, 10)); }), 24050);
    doc.endPage();
    EXPECT_EQ(refusalOf([&] { doc.insertSignature(0, Drawing::RectF(0, 0, 10, 10)); }), 24029);
    doc.insertSignature(-1, Drawing::RectF());
    doc.endDocument();
    const TempPdf checked = checkPdf(file.bytes());
    EXPECT_EQ(countOf(file.bytes(), "/FT /Sig"), 1);
    EXPECT_NE(pdfsig(checked.path()).find("Signature is Valid."), std::string::npos);

    // Set up after a page was written, the copy would lose that page.
    MemoryDocument late(uncompressed());
    late.document->startDocument();
    late.document->startPage(a4);
    late.document->endPage();
    EXPECT_THROW(late.document->setCertId(rsa(), u"", u"", u"", u"", {}), Core::InvalidArgumentException);
    late.document->endDocument();
    checkPdf(late.bytes());
}

// The size reserved for a signature is measured on empty input, so every key type must give one size for
// every input: an ECDSA value varies in length from one signing to the next unless the layer evens it out.
TEST_F(SignatureTest, DetachedSignatureSizeDoesNotDependOnTheInput)
{
    using Core::Security::CertStore;
    using Core::Security::Signature;
    const SmartPtr<CertStore> store = CertStore::getCertStoreInstance();
    ASSERT_TRUE(store->open(true));
    for (const char16_t* subject : {u"Test Signer EC", u"Test Signer RSA"}) {
        SCOPED_TRACE(Core::String(subject).toUtf8());
        const SmartPtr<Core::Security::Certificate> certificate = store->find(subject, u"", "");
        ASSERT_TRUE(certificate);
        for (const bool timeGiven : {false, true}) {
            const std::size_t size = Signature::signDetached(certificate, Core::ByteArray(), timeGiven).size();
            for (std::size_t length = 1; length <= 40; ++length) {
                const Core::ByteArray bytes(std::vector<std::uint8_t>(length * 97, static_cast<std::uint8_t>(length)));
                ASSERT_EQ(Signature::signDetached(certificate, bytes, timeGiven).size(), size) << length;
            }
        }
    }
}

TEST_F(SignatureTest, StoreSkipsWhatIsNoIdentity)
{
    using Core::Security::CertStore;
    const SmartPtr<CertStore> store = CertStore::getCertStoreInstance();
    ASSERT_TRUE(store->open(true));
    // A certificate without its key is not an identity; a store of another name does not exist.
    EXPECT_TRUE(store->find(u"Test Signer PKCS12", u"", ""));
    EXPECT_FALSE(store->find(u"Test Signer RSA", u"", "My"));
    setCertificateStore(SigningIdentities::instance().directory().string(), "wrong");
    ASSERT_TRUE(store->open(true));
    EXPECT_FALSE(store->find(u"Test Signer PKCS12", u"", ""));
    EXPECT_TRUE(store->find(u"Test Signer RSA", u"", ""));
}

// Cut and bit-flipped identity files: each is skipped with a warning that names it, or is an identity
// that signs.
TEST_F(SignatureTest, CorruptIdentityFilesAreSkippedOrSign)
{
    using Core::Security::CertStore;
    struct Corrupted {
        std::string name;
        std::string bytes;
    };
    std::vector<Corrupted> inputs;
    for (const char* name : {"identity.p12", "ec.pem"}) {
        std::ifstream in(SigningIdentities::instance().directory() / name, std::ios::binary);
        const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string extension = std::filesystem::path(name).extension().string();
        for (std::size_t cut = 0; cut < good.size(); cut += good.size() / 25 + 1)
            inputs.push_back({"cut" + std::to_string(cut) + extension, good.substr(0, cut)});
        for (std::size_t at = 0; at < good.size(); at += good.size() / 40 + 1) {
            std::string flipped = good;
            flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
            inputs.push_back({"flip" + std::to_string(at) + extension, std::move(flipped)});
        }
    }
    const SmartPtr<CertStore> certStore = CertStore::getCertStoreInstance();
    for (const Corrupted& input : inputs) {
        SCOPED_TRACE(input.name);
        ScratchDir store;
        std::ofstream(store.path() / input.name, std::ios::binary) << input.bytes;
        std::vector<std::string> warnings;
        Core::Log::setSink([&](Core::Log::Level level, const Core::String& text) {
            if (level == Core::Log::Level::Warning)
                warnings.push_back(text.toUtf8());
        });
        setCertificateStore(store.path().string(), "secret");
        ASSERT_TRUE(certStore->open(true));
        Core::Log::setSink({});
        if (const SmartPtr<Core::Security::Certificate> identity = certStore->find(u"", u"", "")) {
            EXPECT_TRUE(warnings.empty());
            EXPECT_FALSE(Core::Security::Signature::signDetached(identity, Core::ByteArray{1, 2, 3}, true).empty());
        } else {
            // The file, then the empty store.
            ASSERT_EQ(warnings.size(), 2u);
            EXPECT_EQ(warnings[0].find("The certificate file \"" + (store.path() / input.name).string() + "\" was skipped: "),
                      0u)
                << warnings[0];
        }
    }
}

// Every file the store cannot use is named in a warning with the reason; nothing waits for a pass
// phrase on the terminal, and a directory that does not exist is refused when it is named.
TEST(CertificateStore, EachUnusableFileIsNamedWithItsReason)
{
    ScratchDir store;
    ScratchDir work;
    const auto run = [](const std::vector<std::string>& command) {
        const ProcessResult result = runProcess(command);
        EXPECT_TRUE(result.succeeded()) << result.describe(true);
        return result.succeeded();
    };
    const auto at = [&](const char* name) { return (work.path() / name).string(); };
    for (const char* who : {"a", "b"})
        run({"openssl", "req", "-x509", "-nodes", "-days", "2", "-newkey", "ec", "-pkeyopt",
             "ec_paramgen_curve:P-256", "-subj", std::string("/CN=Store Signer ") + who, "-keyout",
             at(who) + std::string(".key"), "-out", at(who) + std::string(".crt")});
    run({"openssl", "pkey", "-in", at("a.key"), "-aes256", "-passout", "pass:secret", "-out", at("a.enc")});
    run({"openssl", "pkey", "-in", at("b.key"), "-aes256", "-passout", "pass:other", "-out", at("b.enc")});
    const auto join = [&](const char* name, std::initializer_list<const char*> parts) {
        std::ofstream out(store.path() / name, std::ios::binary);
        for (const char* part : parts)
            out << std::ifstream(at(part), std::ios::binary).rdbuf();
    };
    join("encrypted.pem", {"a.crt", "a.enc"});
    join("other-password.pem", {"b.crt", "b.enc"});
    join("mismatched.pem", {"a.crt", "b.key"});
    run({"openssl", "pkcs12", "-export", "-nokeys", "-in", at("a.crt"), "-passout", "pass:secret", "-out",
         (store.path() / "no-key.p12").string()});
    run({"openssl", "pkcs12", "-export", "-inkey", at("b.key"), "-in", at("b.crt"), "-passout", "pass:wrong",
         "-out", (store.path() / "other-password.p12").string()});
    // RC2-40, the default of OpenSSL 1.1 and of many other tools.
    const bool legacy = runProcess({"openssl", "pkcs12", "-export", "-legacy", "-inkey", at("b.key"), "-in",
                                    at("b.crt"), "-passout", "pass:secret", "-out",
                                    (store.path() / "legacy.p12").string()})
                            .succeeded();
    std::ofstream(store.path() / "junk.pfx") << "no PKCS#12 file";

    std::vector<std::string> warnings;
    Core::Log::setSink([&](Core::Log::Level level, const Core::String& text) {
        if (level == Core::Log::Level::Warning)
            warnings.push_back(text.toUtf8());
    });
    using Core::Security::CertStore;
    const SmartPtr<CertStore> certStore = CertStore::getCertStoreInstance();
    setCertificateStore(store.path().string(), "secret");
    ASSERT_TRUE(certStore->open(true));
    // The encrypted PEM key opens with the store's password.
    EXPECT_TRUE(certStore->find(u"Store Signer A", u"", ""));
    EXPECT_FALSE(certStore->find(u"Store Signer B", u"", ""));

    struct Expected {
        const char* file;
        const char* reason;
    };
    std::vector<Expected> expected = {
        {"junk.pfx", "it is no PKCS#12 file"},
        {"mismatched.pem", "its private key belongs to none of its certificates"},
        {"no-key.p12", "it holds no private key"},
        {"other-password.p12", "the store's password does not open it"},
        {"other-password.pem", "the store's password does not open its encrypted private key"},
    };
    if (legacy)
        expected.insert(expected.begin() + 1, {"legacy.p12", "encrypted with an algorithm OpenSSL no longer offers"});
    ASSERT_EQ(warnings.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(warnings[i].find("The certificate file \"" + (store.path() / expected[i].file).string() +
                                   "\" was skipped: "),
                  0u)
            << warnings[i];
        EXPECT_NE(warnings[i].find(expected[i].reason), std::string::npos) << warnings[i];
    }

    ScratchDir empty;
    warnings.clear();
    setCertificateStore(empty.path().string());
    EXPECT_TRUE(certStore->open(true));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "The certificate store \"" + empty.path().string() + "\" holds no signing identity.");
    Core::Log::setSink({});

    try {
        setCertificateStore((empty.path() / "missing").string());
        ADD_FAILURE() << "a missing directory was taken";
    } catch (const Core::IOException& error) {
        EXPECT_EQ(error.getMessageNumber(), 24074);
    }
}

} // namespace
