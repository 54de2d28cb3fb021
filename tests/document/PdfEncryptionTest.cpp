#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <functional>
#include <string>
#include <vector>

#include "document/PDFStreamObject.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Exception.h"
#include "support/Readers.h"

namespace {

using namespace Drawing::PDF;
using Bytes = std::vector<std::uint8_t>;

// The reference below follows ISO 32000-1, 7.6.3.3 step by step with OpenSSL's own MD5 and RC4, so that
// it shares no code with the handler.
const Bytes padding = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
                       0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

Bytes md5(std::initializer_list<Bytes> parts)
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    for (const Bytes& part : parts)
        EVP_DigestUpdate(context, part.data(), part.size());
    Bytes digest(16);
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest.data(), &length);
    EVP_MD_CTX_free(context);
    return digest;
}

// OpenSSL 3 keeps RC4 in its legacy provider.
Bytes rc4(const Bytes& key, const Bytes& data)
{
    static OSSL_PROVIDER* const legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* const standard = OSSL_PROVIDER_load(nullptr, "default");
    static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    EXPECT_TRUE(legacy && standard && cipher) << "OpenSSL's legacy provider (RC4) is not available";
    if (!cipher)
        return {};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex2(context, cipher, nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(key.size()));
    EVP_EncryptInit_ex2(context, nullptr, key.data(), nullptr, nullptr);
    Bytes out(data.size());
    int length = 0;
    EVP_EncryptUpdate(context, out.data(), &length, data.data(), static_cast<int>(data.size()));
    EVP_CIPHER_CTX_free(context);
    return out;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes first(const Bytes& bytes, std::size_t n) { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)); }

Bytes pad(const Bytes& password)
{
    Bytes padded = first(password, std::min<std::size_t>(password.size(), 32));
    padded.insert(padded.end(), padding.begin(), padding.begin() + static_cast<std::ptrdiff_t>(32 - padded.size()));
    return padded;
}

Bytes xorEach(const Bytes& key, int value)
{
    Bytes result = key;
    for (std::uint8_t& byte : result)
        byte = static_cast<std::uint8_t>(byte ^ value);
    return result;
}

struct Reference {
    Bytes o;
    Bytes u;
    Bytes fileKey;
};

Reference referenceHandler(const Bytes& user, const Bytes& owner, std::int32_t p, bool revision3, const Bytes& id)
{
    const std::size_t n = revision3 ? 16 : 5;
    Reference r;
    // Algorithm 3: /O.
    Bytes digest = md5({pad(owner.empty() ? user : owner)});
    for (int i = 0; revision3 && i < 50; ++i)
        digest = md5({digest});
    const Bytes ownerKey = first(digest, n);
    r.o = rc4(ownerKey, pad(user));
    for (int i = 1; revision3 && i <= 19; ++i)
        r.o = rc4(xorEach(ownerKey, i), r.o);
    // Algorithm 2: the file key.
    const auto bits = static_cast<std::uint32_t>(p);
    const Bytes permissions = {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16), std::uint8_t(bits >> 24)};
    digest = md5({pad(user), r.o, permissions, id});
    for (int i = 0; revision3 && i < 50; ++i)
        digest = md5({first(digest, n)});
    r.fileKey = first(digest, n);
    // Algorithms 4 and 5: /U.
    if (!revision3) {
        r.u = rc4(r.fileKey, padding);
    } else {
        r.u = rc4(r.fileKey, md5({padding, id}));
        for (int i = 1; i <= 19; ++i)
            r.u = rc4(xorEach(r.fileKey, i), r.u);
        r.u.resize(32, 0);
    }
    return r;
}

// Algorithm 1, generation 0.
Bytes referenceObjectKey(const Bytes& fileKey, int objectNumber)
{
    const auto n = static_cast<std::uint32_t>(objectNumber);
    const Bytes salt = {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(n >> 16), 0, 0};
    return first(md5({fileKey, salt}), std::min<std::size_t>(fileKey.size() + 5, 16));
}

const Bytes fixedId = {0x10, 0x32, 0x54, 0x76, 0x00, 0x00, 0x2A, 0x17, 0x10, 0x32, 0x54, 0x76, 0x00, 0x00, 0x2A, 0x17};

std::string text(const Core::ByteArray& bytes) { return std::string(bytes.view()); }

struct EncryptionFixture : testing::Test {
    void SetUp() override { makeTrailer(PDFSettings()); }
    void makeTrailer(PDFSettings settings)
    {
        sink = makeSmart<Core::IO::MemoryStream>();
        out = makeSmart<PDFStream>(sink);
        trailer = makeSmart<PDFTrailer>(settings, Core::DateTime(), out);
    }
    std::string written() const { return std::string(sink->bytes().begin(), sink->bytes().end()); }

    SmartPtr<Core::IO::MemoryStream> sink;
    SmartPtr<PDFStream> out;
    SmartPtr<PDFTrailer> trailer;
};

TEST_F(EncryptionFixture, EntriesAndFileKeyFollowTheStandard)
{
    const struct {
        std::string user;
        std::string owner;
        std::int32_t permissions;
        bool revision3;
        std::int32_t p;
    } cases[] = {
        {"u", "o", 0, true, -3904},
        {"user", "owner", 4, false, -60},
        {"", "", 0, false, -64},
        {"", "", 4, true, -3900},
        // An empty owner password stands for the user password.
        {"secret", "", -1, true, -4},
        // Only the first 32 bytes count.
        {"0123456789abcdefghijklmnopqrstuvwxyz", "owner", -1, false, -4},
        // Bits 1 and 2 are cleared, whatever the host gave.
        {"u", "o", 3 | 16, true, -3888},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "user \"" << c.user << "\" owner \"" << c.owner << "\" revision "
                                        << (c.revision3 ? 3 : 2));
        PdfEncryption handler(trailer.get());
        handler.init(Core::ByteArray::fromString(c.user), Core::ByteArray::fromString(c.owner), c.permissions,
                     c.revision3, Core::ByteArray(fixedId));
        const Reference expected = referenceHandler(bytesOf(c.user), bytesOf(c.owner), c.p, c.revision3, fixedId);
        EXPECT_EQ(handler.getPermissions(), c.p);
        EXPECT_EQ(handler.getOwnerEntry().vector(), expected.o);
        EXPECT_EQ(handler.getUserEntry().vector(), expected.u);
        EXPECT_EQ(handler.getFileKey().vector(), expected.fileKey);
        EXPECT_EQ(handler.isRevision3(), c.revision3);
    }
}

TEST_F(EncryptionFixture, PasswordLongerThan32BytesCountsWithItsFirst32)
{
    const std::string password = "0123456789abcdefghijklmnopqrstuv";
    PdfEncryption exact(trailer.get());
    PdfEncryption longer(trailer.get());
    exact.init(Core::ByteArray::fromString(password), {}, 0, true, Core::ByteArray(fixedId));
    longer.init(Core::ByteArray::fromString(password + "wxyz"), {}, 0, true, Core::ByteArray(fixedId));
    EXPECT_EQ(exact.getFileKey(), longer.getFileKey());
    EXPECT_EQ(exact.getOwnerEntry(), longer.getOwnerEntry());
}

TEST_F(EncryptionFixture, WritesTheEncryptDictionary)
{
    trailer->allocateObjectNumber();
    trailer->allocateObjectNumber();
    for (const bool revision3 : {true, false}) {
        sink = makeSmart<Core::IO::MemoryStream>();
        out = makeSmart<PDFStream>(sink);
        PdfEncryption handler(trailer.get());
        handler.init(Core::ByteArray::fromString("u"), Core::ByteArray::fromString("o"), 0, revision3,
                     Core::ByteArray(fixedId));
        out->write(std::string_view("%PDF-1.4\n"));
        handler.write(out);
        const std::string expected =
            "%PDF-1.4\n" + std::to_string(handler.getObjectNumber()) + " 0 obj\n<<\n/Filter /Standard\n/O " +
            text(PDFDocument::escape(handler.getOwnerEntry())) + "\n/U " + text(PDFDocument::escape(handler.getUserEntry())) +
            (revision3 ? "\n/P -3904\n/V 2\n/R 3\n/Length 128\n" : "\n/P -64\n/V 1\n/R 2\n") + ">>\nendobj\n";
        EXPECT_EQ(written(), expected);
        EXPECT_EQ(trailer->getObjectOffset(handler.getObjectNumber()), 9u);
    }
    // Numbered at construction, after the objects made before it.
    EXPECT_EQ(trailer->getLastObjectNumber(), 4);
}

TEST_F(EncryptionFixture, StringsAndStreamsUseTheKeyOfTheirObject)
{
    for (const bool revision3 : {true, false}) {
        SCOPED_TRACE(revision3 ? "revision 3" : "revision 2");
        PdfEncryption handler(trailer.get());
        handler.init(Core::ByteArray::fromString("u"), Core::ByteArray::fromString("o"), 0, revision3,
                     Core::ByteArray(fixedId));
        const Bytes fileKey = handler.getFileKey().vector();
        // Parentheses, a backslash and line ends in the clear text; any byte may come out of the cipher.
        const Bytes clear = bytesOf("(Caf\xe9) \\ \r\n title");
        const auto encryptString = [&](int objectNumber) {
            sink->clear();
            handler.writeEncryptedString(out, Core::ByteArray(clear), objectNumber);
            return written();
        };
        const std::string seven = encryptString(7);
        EXPECT_EQ(seven, text(PDFDocument::escape(Core::ByteArray(rc4(referenceObjectKey(fileKey, 7), clear)))));
        EXPECT_EQ(encryptString(7), seven);
        EXPECT_NE(encryptString(8), seven);
        // Three bytes of the object number enter the key: 7 and 7 + 2^24 share them.
        EXPECT_NE(encryptString(7 + 0x10000), seven);
        EXPECT_EQ(encryptString(7 + 0x1000000), seven);

        // Stream data longer than the handler's buffer, with the same length on the file.
        Bytes data(20000);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(i * 31 + 7);
        sink->clear();
        handler.writeEncryptedBytes(out, Core::ByteArray(data), 300);
        const Bytes cipherText(sink->bytes().begin(), sink->bytes().end());
        ASSERT_EQ(cipherText.size(), data.size());
        EXPECT_EQ(rc4(referenceObjectKey(fileKey, 300), cipherText), data);

        // Encrypting again restores the input: RC4 is its own inverse.
        Core::ByteArray roundTrip(cipherText);
        handler.cryptObjectData(300, roundTrip.data(), roundTrip.size());
        EXPECT_EQ(roundTrip.vector(), data);

        sink->clear();
        handler.writeEncryptedString(out, Core::ByteArray(), 9);
        handler.writeEncryptedBytes(out, Core::ByteArray(), 9);
        EXPECT_EQ(written(), "()");
    }
}

TEST_F(EncryptionFixture, PasswordsAreConvertedToPDFDocEncoding)
{
    // "café" and its PDFDocEncoding bytes give the same handler.
    const PDFSecurity accented(u"caf\u00e9", u"\u20ac uro", 0, true);
    PdfEncryption fromText(trailer.get(), accented);
    PdfEncryption fromBytes(trailer.get());
    fromBytes.init(Core::ByteArray{'c', 'a', 'f', 0xE9}, Core::ByteArray{0xA0, ' ', 'u', 'r', 'o'}, 0, true);
    EXPECT_EQ(fromText.getFileKey(), fromBytes.getFileKey());
    EXPECT_EQ(fromText.getOwnerEntry(), fromBytes.getOwnerEntry());
    EXPECT_EQ(fromText.getUserEntry(), fromBytes.getUserEntry());

    // A CJK character has no PDFDocEncoding byte: refused, without naming the password and before the
    // handler takes an object number.
    const int numbered = trailer->getLastObjectNumber();
    const struct {
        PDFSecurity security;
        const char* role;
    } refused[] = {
        {PDFSecurity(u"zq\u65e5x", u"kwv", 0, true), "user"},
        {PDFSecurity(u"kwv", u"zq\u65e5\u672c", 0, false), "owner"},
    };
    for (const auto& c : refused) {
        try {
            PdfEncryption handler(trailer.get(), c.security);
            ADD_FAILURE() << "the " << c.role << " password was accepted";
        } catch (const Core::InvalidArgumentException& e) {
            const std::string message = e.getMessage().toUtf8();
            EXPECT_EQ(e.getMessageNumber(), 24038);
            EXPECT_NE(message.find(std::string("The ") + c.role + " password"), std::string::npos) << message;
            for (const char* part : {"zq", "\u65e5", "kwv"})
                EXPECT_EQ(message.find(part), std::string::npos) << message;
        }
    }
    EXPECT_EQ(trailer->getLastObjectNumber(), numbered);
}

TEST_F(EncryptionFixture, RefusedUnderPDFAAndPDFX)
{
    const struct {
        std::int32_t standard;
        bool allowed;
    } cases[] = {{PlainPDF, true}, {TaggedPDF, true}, {PDFA1a, false}, {PDFA1b, false}, {PDFX1a, false}};
    for (const auto& c : cases) {
        PDFSettings settings;
        settings.standard = c.standard;
        makeTrailer(settings);
        EXPECT_EQ(PdfEncryption::isAllowedFor(*trailer), c.allowed) << "standard " << c.standard;
    }
}

// An object whose dictionary entries are written by the test.
struct HandObject : PDFObject {
    HandObject(PDFTrailer* trailer, int number, std::function<void(HandObject&, SmartPtr<PDFStream>)> entries)
        : PDFObject(trailer), entries_(std::move(entries))
    {
        setObjectNumber(number);
    }
    void write(SmartPtr<PDFStream> out) override
    {
        writeObjectHeader(*out);
        beginDictionary(*out);
        entries_(*this, out);
        endDictionary(*out);
        writeObjectFooter(*out);
    }
    std::function<void(HandObject&, SmartPtr<PDFStream>)> entries_;
};

// A one-page file with an encrypted title, an encrypted literal string in the catalog and an encrypted,
// compressed content stream, written as the document will write it.
Core::ByteArray writeEncryptedFile(SmartPtr<PDFTrailer>& trailer, SmartPtr<Core::IO::MemoryStream>& sink,
                                   const PDFSecurity& security, Core::ByteArray& fileKey)
{
    sink = makeSmart<Core::IO::MemoryStream>();
    const SmartPtr<PDFStream> out = makeSmart<PDFStream>(sink);
    trailer = makeSmart<PDFTrailer>(PDFSettings(), Core::DateTime(), out);
    PDFTrailer* const t = trailer.get();
    out->writeBytes(Core::ByteArray::fromString("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"));

    const int catalog = t->getCatalogObjectNumber();
    const int pages = t->getPagesObjectNumber();
    const int page = t->allocateObjectNumber();
    const int font = t->allocateObjectNumber();
    const SmartPtr<PDFStream> data = makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>());
    PDFStreamObject content(t, data);
    data->write(std::string_view("BT /F1 18 Tf 20 40 Td (Hello encrypted world) Tj ET\n"));

    const auto handler = makeSmart<PdfEncryption>(t, security);
    t->setEncryption(handler);
    fileKey = handler->getFileKey();
    t->setTitle(u"A title (secret)");

    HandObject(t, catalog, [pages](HandObject& self, SmartPtr<PDFStream> o) {
        o->writeFormatted("/Type /Catalog\n/Pages {0} 0 R\n/Lang ", pages);
        self.writeLiteralString(o, u"en-GB");
        o->write(std::string_view("\n"));
    }).write(out);
    HandObject(t, pages, [page](HandObject&, SmartPtr<PDFStream> o) {
        o->writeFormatted("/Type /Pages\n/Kids [{0} 0 R]\n/Count 1\n", page);
    }).write(out);
    HandObject(t, page, [&](HandObject&, SmartPtr<PDFStream> o) {
        o->writeFormatted("/Type /Page\n/Parent {0} 0 R\n/MediaBox [0 0 300 100]\n", pages);
        o->writeFormatted("/Resources << /Font << /F1 {0} 0 R >> >>\n/Contents {1} 0 R\n", font,
                          content.getObjectNumber());
    }).write(out);
    HandObject(t, font, [](HandObject&, SmartPtr<PDFStream> o) {
        o->write(std::string_view("/Type /Font\n/Subtype /Type1\n/BaseFont /Helvetica\n/Encoding /WinAnsiEncoding\n"));
    }).write(out);
    content.write(out);
    t->writeTrailer();
    return Core::ByteArray(sink->bytes());
}

std::string hexOf(const Core::ByteArray& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

TEST(EncryptedFile, ReadersOpenItWithEitherPassword)
{
    const struct {
        bool revision3;
        const char* facts;
    } cases[] = {
        {true, "R = 3\nP = -3904\n"},
        {false, "R = 2\nP = -64\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.revision3 ? "128-bit" : "40-bit");
        SmartPtr<PDFTrailer> trailer;
        SmartPtr<Core::IO::MemoryStream> sink;
        Core::ByteArray fileKey;
        const Core::ByteArray file = writeEncryptedFile(trailer, sink, PDFSecurity(u"u", u"o", 0, c.revision3), fileKey);
        const drawpdf::test::TempPdf pdf = drawpdf::test::checkPdf(file, {.password = {.user = "u"}});
        drawpdf::test::expectReadersClean(pdf.path(), {.password = {.owner = "o"}});

        // The owner password recovers the user password, which checks /O; the file key checks /U.
        const drawpdf::test::ProcessResult shown = drawpdf::test::runProcess(
            {"qpdf", "--show-encryption", "--show-encryption-key", "--password=o", pdf.path()});
        ASSERT_TRUE(shown.succeeded()) << shown.describe(true);
        EXPECT_NE(shown.out.find(c.facts), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find("User password = u\n"), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find("Encryption key = " + hexOf(fileKey) + "\n"), std::string::npos) << shown.out;

        EXPECT_NE(drawpdf::test::pdfText(pdf.path(), 0, 0, {.password = {.user = "u"}}).find("Hello encrypted world"),
                  std::string::npos);
        EXPECT_EQ(drawpdf::test::pdfInfo(pdf.path(), {.user = "u"})["Title"], "A title (secret)");
        const drawpdf::test::ProcessResult catalog = drawpdf::test::runProcess(
            {"qpdf", "--password=u", "--show-object=" + std::to_string(trailer->getCatalogObjectNumber()), pdf.path()});
        EXPECT_NE(catalog.out.find("/Lang (en-GB)"), std::string::npos) << catalog.out;

        // Nothing of the clear text is on the file, and a wrong password opens nothing.
        EXPECT_EQ(std::string(file.view()).find("en-GB"), std::string::npos);
        EXPECT_EQ(std::string(file.view()).find("Hello"), std::string::npos);
        const drawpdf::test::ProcessResult wrong =
            drawpdf::test::runProcess({"qpdf", "--check", "--password=x", pdf.path()});
        EXPECT_EQ(wrong.exitCode, 2) << wrong.describe(true);
    }
}

TEST(EncryptedFile, EmptyPasswordsOpenWithoutAPassword)
{
    SmartPtr<PDFTrailer> trailer;
    SmartPtr<Core::IO::MemoryStream> sink;
    Core::ByteArray fileKey;
    const Core::ByteArray file = writeEncryptedFile(trailer, sink, PDFSecurity(u"", u"", -1, true), fileKey);
    const drawpdf::test::TempPdf pdf = drawpdf::test::checkPdf(file);
    EXPECT_EQ(drawpdf::test::pdfInfo(pdf.path())["Encrypted"].substr(0, 3), "yes");
}

} // namespace
