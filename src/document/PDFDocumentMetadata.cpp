// XMP metadata of a document.
#include <string>

#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/PDFDocument.h"
#include "platform/core/Format.h"
#include "platform/core/MD5MessageDigest.h"
#include "platform/xml/RdfText.h"

namespace Drawing::PDF {

namespace {

void appendText(std::string& out, const Core::String& text)
{
    Core::Xml::appendEscaped(out, text.toUtf8());
}

// "uuid:" and a name-based UUID (RFC 4122, 4.3, version 3) of the file identifier and a role, so the
// identifiers differ between documents and between the two roles.
void appendUuid(std::string& out, const Core::ByteArray& fileId, std::string_view role)
{
    Core::MD5MessageDigest md5;
    md5.update(fileId);
    md5.update(reinterpret_cast<const std::uint8_t*>(role.data()), role.size());
    Core::ByteArray digest = md5.digest();
    digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0F) | 0x30);
    digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3F) | 0x80);
    static constexpr char hex[] = "0123456789abcdef";
    out.append("uuid:");
    for (std::size_t i = 0; i < digest.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
}

// The XMP form of a date (ISO 8601 with its zone), of the host's text when it parses and of the
// document's creation time otherwise: the same instant the information dictionary writes.
void appendDate(std::string& out, const Core::String& text, const Core::DateTime& creation)
{
    Core::DateTime time = creation;
    Core::DateTime parsed;
    if (Core::DateTime::tryParseXmlDate(text, parsed))
        time = parsed;
    Core::Format::append(out, "{0:D04}-{1:D02}-{2:D02}T{3:D02}:{4:D02}:{5:D02}", time.getYear(), time.getMonth(),
                         time.getDay(), time.getHour(), time.getMinute(), time.getSecond());
    const int offset = time.getOffsetMinutes();
    if (offset == 0) {
        out.push_back('Z');
        return;
    }
    const int magnitude = offset < 0 ? -offset : offset;
    Core::Format::append(out, offset < 0 ? "-{0:D02}:{1:D02}" : "+{0:D02}:{1:D02}", magnitude / 60, magnitude % 60);
}

struct ExtensionProperty {
    std::string_view name;
    std::string_view valueType;
    std::string_view description;
};

struct ExtensionSchema {
    std::string_view namespaceUri;
    std::string_view prefix;
    std::string_view schema;
    std::initializer_list<ExtensionProperty> properties;
};

// Properties newer than the XMP of 2004 that PDF/A-1 refers to must be described in the packet
// (ISO 19005-1, 6.7.8).
void appendExtensionSchemas(std::string& out)
{
    static const ExtensionSchema schemas[] = {
        {"http://ns.adobe.com/pdf/1.3/", "pdf", "Adobe PDF Schema",
         {{"Trapped", "Text", "A name object indicating whether the document has been modified to include trapping information"}}},
        {"http://ns.adobe.com/xap/1.0/mm/", "xmpMM", "XMP Media Management Schema",
         {{"InstanceID", "URI", "UUID based identifier for specific incarnation of a document"}}},
        {"http://www.aiim.org/pdfa/ns/id/", "pdfaid", "PDF/A ID Schema",
         {{"part", "Integer", "Part of PDF/A standard"},
          {"amd", "Text", "Amendment of PDF/A standard"},
          {"conformance", "Text", "Conformance level of PDF/A standard"}}},
    };
    out.append("  <pdfaExtension:schemas>\n   <rdf:Bag>\n");
    for (const ExtensionSchema& schema : schemas) {
        out.append("    <rdf:li rdf:parseType=\"Resource\">\n");
        out.append("     <pdfaSchema:namespaceURI>").append(schema.namespaceUri).append("</pdfaSchema:namespaceURI>\n");
        out.append("     <pdfaSchema:prefix>").append(schema.prefix).append("</pdfaSchema:prefix>\n");
        out.append("     <pdfaSchema:schema>").append(schema.schema).append("</pdfaSchema:schema>\n");
        out.append("     <pdfaSchema:property>\n      <rdf:Seq>\n");
        for (const ExtensionProperty& property : schema.properties) {
            out.append("       <rdf:li rdf:parseType=\"Resource\">\n");
            out.append("        <pdfaProperty:category>internal</pdfaProperty:category>\n");
            out.append("        <pdfaProperty:description>").append(property.description).append("</pdfaProperty:description>\n");
            out.append("        <pdfaProperty:name>").append(property.name).append("</pdfaProperty:name>\n");
            out.append("        <pdfaProperty:valueType>").append(property.valueType).append("</pdfaProperty:valueType>\n");
            out.append("       </rdf:li>\n");
        }
        out.append("      </rdf:Seq>\n     </pdfaSchema:property>\n    </rdf:li>\n");
    }
    out.append("   </rdf:Bag>\n  </pdfaExtension:schemas>\n");
}

} // namespace

void PDFDocument::setRDFMetaData(const std::vector<Core::String>& rdf)
{
    requireOpen(u"setRDFMetaData");
    // Refused here, where the host can still put it right, rather than when the document ends.
    for (const Core::String& text : rdf) {
        try {
            Core::Xml::RdfText::takeDescriptions(text.toUtf8());
        } catch (const Core::InvalidArgumentException& error) {
            throwAtCodeLocation(Core::Exception(24093, error.getDetail()), "PDFDocument", __LINE__);
        }
    }
    rdfMetadata_ = rdf;
}

Core::String PDFDocument::getPDFAMetadata() const
{
    const PDFTrailer& document = *trailer_;
    const Core::DateTime creation = document.getCreationTime();
    std::string xmp;
    xmp.append("<rdf:RDF xmlns:rdf=\"").append(Core::Xml::rdfNamespace).append("\">\n");

    // Every entry of the information dictionary has its XMP twin with the same value (ISO 19005-1, 6.7.3).
    xmp.append(" <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n");
    xmp.append("  <pdf:Producer>");
    appendText(xmp, document.getProducer());
    xmp.append("</pdf:Producer>\n");
    if (!document.getKeywords().empty()) {
        xmp.append("  <pdf:Keywords>");
        appendText(xmp, document.getKeywords());
        xmp.append("</pdf:Keywords>\n");
    }
    xmp.append("  <pdf:Trapped>False</pdf:Trapped>\n </rdf:Description>\n");

    xmp.append(" <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n");
    xmp.append("  <xmp:CreatorTool>");
    appendText(xmp, document.getProducer());
    xmp.append("</xmp:CreatorTool>\n");
    if (document.hasModificationDate()) {
        xmp.append("  <xmp:ModifyDate>");
        appendDate(xmp, document.getModificationDate(), creation);
        xmp.append("</xmp:ModifyDate>\n");
    }
    if (document.hasCreationDate()) {
        xmp.append("  <xmp:CreateDate>");
        appendDate(xmp, document.getCreationDate(), creation);
        xmp.append("</xmp:CreateDate>\n  <xmp:MetadataDate>");
        appendDate(xmp, document.getCreationDate(), creation);
        xmp.append("</xmp:MetadataDate>\n");
    }
    xmp.append(" </rdf:Description>\n");

    xmp.append(" <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n");
    xmp.append("  <dc:format>application/pdf</dc:format>\n");
    if (!document.getTitle().empty()) {
        xmp.append("  <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">");
        appendText(xmp, document.getTitle());
        xmp.append("</rdf:li></rdf:Alt></dc:title>\n");
    }
    if (!document.getAuthor().empty()) {
        xmp.append("  <dc:creator><rdf:Seq><rdf:li>");
        appendText(xmp, document.getAuthor());
        xmp.append("</rdf:li></rdf:Seq></dc:creator>\n");
    }
    if (!document.getSubject().empty()) {
        xmp.append("  <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">");
        appendText(xmp, document.getSubject());
        xmp.append("</rdf:li></rdf:Alt></dc:description>\n");
    }
    xmp.append(" </rdf:Description>\n");

    const Core::ByteArray fileId = document.getFileId();
    xmp.append(" <rdf:Description rdf:about=\"\" xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\">\n");
    xmp.append("  <xmpMM:DocumentID>");
    appendUuid(xmp, fileId, "DocumentID");
    xmp.append("</xmpMM:DocumentID>\n  <xmpMM:InstanceID>");
    appendUuid(xmp, fileId, "InstanceID");
    xmp.append("</xmpMM:InstanceID>\n </rdf:Description>\n");

    xmp.append(" <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n");
    xmp.append("  <pdfaid:part>1</pdfaid:part>\n");
    xmp.append(document.isPDFAConformanceA() ? "  <pdfaid:conformance>A</pdfaid:conformance>\n"
                                             : "  <pdfaid:conformance>B</pdfaid:conformance>\n");
    xmp.append(" </rdf:Description>\n");

    xmp.append(" <rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\""
               " xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\""
               " xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n");
    appendExtensionSchemas(xmp);
    xmp.append(" </rdf:Description>\n</rdf:RDF>\n");
    return Core::String::fromUtf8(xmp);
}

} // namespace Drawing::PDF
