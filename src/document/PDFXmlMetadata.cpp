#include "document/PDFXmlMetadata.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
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
