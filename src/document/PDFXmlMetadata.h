#pragma once

#include <set>
#include <string>
#include <vector>

#include "document/PDFObject.h"

namespace Drawing::PDF {

// The document's XMP metadata stream, the catalog's /Metadata: one packet (UTF-8) holding the
// rdf:Description elements of every part added, the library's own first. The stream is never compressed,
// so that tools which do not read PDF can still find the packet (ISO 19005-1, 6.7.2).
class PDFXmlMetadata : public PDFObject {
public:
    // The id every XMP packet carries (the packet wrapper of ISO 16684-1).
    static constexpr char packetId[] = "W5M0MpCehiHzreSzNTczkc9d";

    explicit PDFXmlMetadata(PDFTrailer* trailer);
    ~PDFXmlMetadata() override;

    // Takes the rdf:Description elements of an XMP text into the packet. A text that is not well-formed
    // XML, or holds no description, throws Core::InvalidArgumentException and adds nothing. A property
    // that an earlier part holds already is left out with a warning, so each has one value; under PDF/A
    // the first part is the library's, and later ones may not add the properties that mirror the
    // information dictionary either.
    void addPart(const Core::String& part);

    // The packet as it is written.
    std::string buildPacket() const;

    void write(SmartPtr<PDFStream> out) override;

private:
    std::vector<std::string> descriptions_;
    std::set<std::string> seen_;
};

} // namespace Drawing::PDF
