#include "document/PDFXmlMetadata.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
#include "drawpdf/core/Log.h"
#include "platform/core/Format.h"
#include "platform/core/Messages.h"
#include "platform/xml/RdfText.h"

namespace Drawing::PDF {

PDFXmlMetadata::PDFXmlMetadata(PDFTrailer* trailer) : PDFObject(trailer)
{
    takeObjectNumber();
}

PDFXmlMetadata::~PDFXmlMetadata() = default;

void PDFXmlMetadata::addPart(const Core::String& part)
{
    std::vector<std::string> taken = Core::Xml::RdfText::takeDescriptions(part.toUtf8());
    const bool first = descriptions_.empty();
    for (const std::string& name : Core::Xml::RdfText::dropRepeatedProperties(taken, seen_))
        Core::Log::warning(formatPattern(Core::messageText(24092), Core::String::fromUtf8(name)));
    if (first && trailer()->isPDFA()) {
        // Every entry of the information dictionary has its twin here (ISO 19005-1, 6.7.3): one that the
        // library left out because the entry is empty must not come from the host.
        static constexpr std::string_view infoTwins[] = {
            "http://purl.org/dc/elements/1.1/ title",   "http://purl.org/dc/elements/1.1/ creator",
            "http://purl.org/dc/elements/1.1/ description", "http://ns.adobe.com/pdf/1.3/ Keywords",
            "http://ns.adobe.com/pdf/1.3/ Producer",    "http://ns.adobe.com/xap/1.0/ CreatorTool",
            "http://ns.adobe.com/xap/1.0/ CreateDate",  "http://ns.adobe.com/xap/1.0/ ModifyDate",
            "http://ns.adobe.com/xap/1.0/ MetadataDate",
        };
        for (const std::string_view twin : infoTwins)
            seen_.insert(std::string(twin));
    }
    descriptions_.insert(descriptions_.end(), std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
}

std::string PDFXmlMetadata::buildPacket() const
{
    std::string packet;
    // The begin attribute holds a byte-order mark in the packet's own encoding (the packet wrapper of
    // ISO 16684-1).
    packet.append("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"").append(packetId).append("\"?>\n");
    packet.append("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"");
    Core::Xml::appendEscaped(packet, trailer()->getProducer().toUtf8());
    packet.append("\">\n<rdf:RDF xmlns:rdf=\"").append(Core::Xml::rdfNamespace).append("\">\n");
    for (const std::string& description : descriptions_)
        packet.append(description).append("\n");
    packet.append("</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"r\"?>");
    return packet;
}

void PDFXmlMetadata::write(SmartPtr<PDFStream> out)
{
    const std::string packet = buildPacket();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(packet.data());
    PDFTrailer& document = *trailer();
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type/Metadata\n/Subtype/XML\n"));
    out->writeFormatted("/Length {0}\n", packet.size());
    endDictionary(*out);
    out->write(std::string_view("stream\r\n"));
    if (document.isEncrypted())
        document.getEncryption()->writeEncryptedBytes(out, bytes, packet.size(), getObjectNumber());
    else
        out->writeBytes(bytes, packet.size());
    out->write(std::string_view("\r\nendstream\n"));
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
