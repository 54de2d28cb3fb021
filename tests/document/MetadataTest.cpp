#include <gtest/gtest.h>

#include <regex>

#include "support/ConformanceCheck.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "support/Documents.h"
#include "support/Readers.h"
#include "support/TestDrawing.h"

namespace {

using namespace Drawing::PDF;
using namespace drawpdf::test;

const Drawing::SizeF square(200.0f, 200.0f);
const std::map<std::string, std::string> hostNamespaces = {{"ex", "http://example.com/ns/"}};

// Host texts of every accepted form; each carries a property of its own: ex:note, ex:remark, ex:comment.
const char16_t* const hostTexts[] = {
    // A description on its own, the rdf prefix undeclared, about another resource.
    u"<rdf:Description rdf:about=\"urn:other\" xmlns:ex=\"http://example.com/ns/\"><ex:note>bare</ex:note></rdf:Description>",
    // An rdf:RDF whose namespaces the description inherits.
    u"<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:ex=\"http://example.com/ns/\">\n"
    u"  <rdf:Description rdf:about=\"\"><ex:remark>in RDF &amp; \u65e5\u672c</ex:remark></rdf:Description>\n</rdf:RDF>",
    // A whole packet of another writer, with its XML declaration.
    u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    u"<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
    u"<rdf:Description xmlns:ex=\"http://example.com/ns/\" ex:comment=\"packet\"/></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>",
};

std::string writeWithTexts(PDFSettings settings, const std::vector<Core::String>& texts)
{
    MemoryDocument file(settings);
    auto& doc = *file.document;
    doc.setTitle(u"A <b> & \"c\" 'd' Caf\u00e9");
    doc.setAuthor(u"Author");
    doc.setSubject(u"Subject");
    doc.setKeywords(u"one, two");
    doc.setCreationDate(u"2024-05-01T12:00:00+02:00");
    doc.setModifiedDate(u"yesterday");
    doc.setRDFMetaData(texts);
    doc.startDocument();
    doc.startPage(square);
    doc.endPage();
    doc.endDocument();
    return file.bytes();
}

std::vector<std::string> select(const std::string& packet, const std::string& path)
{
    return xmpSelect(packet, path, hostNamespaces).value_or(std::vector<std::string>{"not well-formed"});
}

TEST(Metadata, OnePacketHoldsTheLibrarysAndTheHostsDescriptions)
{
    const std::vector<Core::String> texts(std::begin(hostTexts), std::end(hostTexts));
    const struct {
        int standard;
        const char* conformance; // none for a document without the library's own part
    } cases[] = {{PlainPDF, nullptr}, {PDFA1b, "B"}, {PDFA1a, "A"}, {PDFX1a, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standard);
        PDFSettings settings;
        settings.standard = c.standard;
        settings.compressStreams = false;
        const std::string pdf = writeWithTexts(settings, texts);
        const auto file = checkPdf(pdf);
        const std::string packet = xmpPacket(file);

        // One packet, UTF-8, its begin attribute the byte-order mark, the standard id.
        EXPECT_EQ(packet.rfind("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n", 0), 0u) << packet;
        EXPECT_EQ(packet.substr(packet.size() - 19), "<?xpacket end=\"r\"?>");
        EXPECT_EQ(packet.find("<?xpacket", 1), packet.size() - 19);
        EXPECT_EQ(select(packet, "/x:xmpmeta/rdf:RDF").size(), 1u);
        EXPECT_EQ(select(packet, "//ex:note | //ex:remark | //@ex:comment"),
                  (std::vector<std::string>{"bare", "in RDF & \u65e5\u672c", "packet"}));
        // One packet describes one resource.
        for (const std::string& about : select(packet, "//rdf:Description/@rdf:about"))
            EXPECT_EQ(about, "");
        // /Length counts the UTF-8 bytes.
        std::smatch length;
        ASSERT_TRUE(std::regex_search(pdf, length, std::regex("/Type/Metadata\n/Subtype/XML\n/Length ([0-9]+)\n>>\nstream\r\n")));
        EXPECT_EQ(std::stoul(length[1]), packet.size());
        EXPECT_NE(pdf.find("\xE6\x97\xA5\xE6\x9C\xAC"), std::string::npos);

        if (c.conformance) {
            EXPECT_EQ(select(packet, "//pdfaid:conformance"), std::vector<std::string>{c.conformance});
            // Texts are escaped, and the library's descriptions come first.
            EXPECT_NE(packet.find("A &lt;b&gt; &amp; \"c\" 'd' Caf\xC3\xA9"), std::string::npos);
            EXPECT_EQ(select(packet, "//dc:title/rdf:Alt/rdf:li"), std::vector<std::string>{"A <b> & \"c\" 'd' Caf\u00e9"});
            EXPECT_LT(packet.find("pdfaid:part"), packet.find("ex:note"));
            EXPECT_EQ(select(packet, "//xmp:CreateDate"), std::vector<std::string>{"2024-05-01T12:00:00+02:00"});
            EXPECT_EQ(select(packet, "//xmp:MetadataDate"), std::vector<std::string>{"2024-05-01T12:00:00+02:00"});
            expectPdfA1(pdf, c.conformance[0]);
        } else {
            EXPECT_TRUE(select(packet, "//pdfaid:part").empty());
            EXPECT_EQ(select(packet, "//rdf:Description").size(), 3u);
        }
    }
}

TEST(Metadata, BadHostTextsAreRefusedWhenGiven)
{
    const struct {
        const char16_t* text;
        const char* says;
    } cases[] = {
        {u"<rdf:Description><ex:note>open", "not well-formed XML (line 1)"},
        {u"not XML at all", "holds no rdf:Description"},
        {u"", "holds no rdf:Description"},
        {u"<ex:other xmlns:ex=\"http://example.com/ns/\"/>", "holds the element <ex:other> outside an rdf:Description"},
        {u"<rdf:Description>\n&undefined;</rdf:Description>", "not well-formed XML (line 2)"},
        {u"<!DOCTYPE x [<!ENTITY big \"big\">]><rdf:Description>&big;</rdf:Description>", "not well-formed XML"},
    };
    MemoryDocument file;
    auto& doc = *file.document;
    for (const auto& c : cases) {
        SCOPED_TRACE(Core::String(c.text).toUtf8());
        try {
            doc.setRDFMetaData({hostTexts[0], c.text});
            ADD_FAILURE() << "accepted";
        } catch (const Core::Exception& error) {
            EXPECT_EQ(error.getMessageNumber(), 24093);
            EXPECT_NE(error.getDetail().toUtf8().find(c.says), std::string::npos) << error.getDetail().toUtf8();
        }
    }
    // Nothing refused was kept: the document ends without metadata.
    doc.startDocument();
    doc.startPage(square);
    doc.endPage();
    doc.endDocument();
    const std::string pdf = file.bytes();
    EXPECT_EQ(pdf.find("/Metadata"), std::string::npos);
    checkPdf(pdf);
}

// Each call replaces the host's texts; an empty list clears them, a refused one keeps what was set.
TEST(Metadata, HostTextsAreReplacedAsAWhole)
{
    MemoryDocument file;
    auto& doc = *file.document;
    doc.setRDFMetaData({hostTexts[0], hostTexts[1]});
    doc.setRDFMetaData({});
    EXPECT_THROW(doc.setRDFMetaData({hostTexts[0], u"<open"}), Core::Exception);
    doc.setRDFMetaData({hostTexts[2]});
    EXPECT_THROW(doc.setRDFMetaData({u"<open"}), Core::Exception);
    doc.startDocument();
    doc.startPage(square);
    doc.endPage();
    doc.endDocument();
    const std::string packet = xmpPacket(checkPdf(file.bytes()));
    EXPECT_EQ(select(packet, "//ex:note | //ex:remark | //@ex:comment"), std::vector<std::string>{"packet"});

    MemoryDocument cleared;
    cleared.document->setRDFMetaData({hostTexts[0]});
    cleared.document->setRDFMetaData({});
    cleared.document->startDocument();
    cleared.document->startPage(square);
    cleared.document->endPage();
    cleared.document->endDocument();
    EXPECT_EQ(cleared.bytes().find("/Metadata"), std::string::npos);
}

// A property given twice keeps its first value: the library's own under PDF/A, where the host may not
// add the twins of empty information-dictionary entries either, so that Info and XMP agree.
TEST(Metadata, RepeatedPropertiesKeepTheirFirstValue)
{
    const std::vector<Core::String> texts = {
        u"<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:ex=\"http://example.com/ns/\">"
        u"<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Host title</rdf:li></rdf:Alt></dc:title>"
        u"<dc:creator><rdf:Seq><rdf:li>Host author</rdf:li></rdf:Seq></dc:creator>"
        u"<dc:rights><rdf:Alt><rdf:li xml:lang=\"x-default\">Host rights</rdf:li></rdf:Alt></dc:rights>"
        u"<ex:note>first</ex:note></rdf:Description>",
        u"<rdf:Description xmlns:ex=\"http://example.com/ns/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" ex:note=\"second\""
        u" pdf:Producer=\"Host producer\"><ex:remark>kept</ex:remark></rdf:Description>",
    };
    const struct {
        int standard;
        std::vector<std::string> dropped;
        std::vector<std::string> title;
        std::vector<std::string> creator;
    } cases[] = {
        {PlainPDF, {"ex:note"}, {"Host title"}, {"Host author"}},
        {PDFA1b, {"dc:title", "dc:creator", "ex:note", "pdf:Producer"}, {"Library title"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standard);
        PDFSettings settings;
        settings.standard = c.standard;
        MemoryDocument file(settings);
        auto& doc = *file.document;
        doc.setTitle(u"Library title");
        doc.setRDFMetaData(texts);
        doc.startDocument();
        doc.startPage(square);
        doc.endPage();
        LogCapture log;
        doc.endDocument();
        const std::string pdf = file.bytes();
        ASSERT_EQ(log.warnings.size(), c.dropped.size());
        for (std::size_t i = 0; i < c.dropped.size(); ++i)
            EXPECT_NE(log.warnings[i].find("property " + c.dropped[i] + " is given more than once"), std::string::npos)
                << log.warnings[i];
        const std::string packet = xmpPacket(checkPdf(pdf));
        EXPECT_EQ(select(packet, "//dc:title/rdf:Alt/rdf:li"), c.title);
        EXPECT_EQ(select(packet, "//dc:creator/rdf:Seq/rdf:li"), c.creator);
        EXPECT_EQ(select(packet, "//ex:note | //@ex:note"), std::vector<std::string>{"first"});
        EXPECT_EQ(select(packet, "//ex:remark"), std::vector<std::string>{"kept"});
        EXPECT_EQ(select(packet, "//dc:rights/rdf:Alt/rdf:li"), std::vector<std::string>{"Host rights"});
        if (c.standard == PDFA1b)
            expectPdfA1(pdf, 'B');
    }
}

TEST(Metadata, NoTextsNoStream)
{
    for (const int standard : {PlainPDF, PDFX1a, TaggedPDF}) {
        PDFSettings settings;
        settings.standard = standard;
        const std::string pdf = writeDocument({square}, {}, settings);
        EXPECT_EQ(pdf.find("/Metadata"), std::string::npos) << standard;
        EXPECT_EQ(pdf.find("xpacket"), std::string::npos) << standard;
    }
}

TEST(Metadata, DocumentAndInstanceIdsDifferBetweenDocuments)
{
    PDFSettings settings;
    settings.standard = PDFA1b;
    std::set<std::string> ids;
    for (int i = 0; i < 2; ++i) {
        const std::string packet = xmpPacket(TempPdf(writeDocument({square}, {}, settings)));
        for (const char* path : {"//xmpMM:DocumentID", "//xmpMM:InstanceID"}) {
            const std::vector<std::string> id = select(packet, path);
            ASSERT_EQ(id.size(), 1u) << packet;
            const std::regex nameBased("uuid:[0-9a-f]{8}-[0-9a-f]{4}-3[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
            EXPECT_TRUE(std::regex_match(id[0], nameBased)) << id[0];
            ids.insert(id[0]);
        }
    }
    EXPECT_EQ(ids.size(), 4u);
}

TEST(Metadata, StreamIsNeverCompressedAndEncryptedLikeAnyStream)
{
    PDFSettings compressed;
    const std::string pdf = writeWithTexts(compressed, {hostTexts[0]});
    EXPECT_NE(pdf.find("/Type/Metadata\n/Subtype/XML\n/Length "), std::string::npos);
    EXPECT_NE(pdf.find("<?xpacket begin="), std::string::npos);
    checkPdf(pdf);

    PDFSettings encrypted;
    encrypted.userPassword = u"u";
    const std::string locked = writeWithTexts(encrypted, {hostTexts[0]});
    EXPECT_EQ(locked.find("xpacket"), std::string::npos);
    const Password password{.user = "u"};
    const auto file = checkPdf(locked, {.password = password});
    EXPECT_EQ(select(xmpPacket(file, password), "//ex:note"), std::vector<std::string>{"bare"});
}

TEST(Metadata, CharactersXmlCannotHoldAreLeftOut)
{
    PDFSettings settings;
    settings.standard = PDFA1b;
    const std::string pdf = writeDocument({square}, [](PDFDocument& doc, int) { doc.setKeywords(u"a\u0001b\uFFFFc\td"); }, settings);
    EXPECT_EQ(select(xmpPacket(checkPdf(pdf)), "//pdf:Keywords"), std::vector<std::string>{"abc\td"});
}

} // namespace
