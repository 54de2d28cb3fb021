#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Xml {

// The namespace of RDF, whose rdf:Description elements carry XMP properties.
inline constexpr char rdfNamespace[] = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";

// Reads XMP texts (UTF-8) with libxml2. A text may be a whole packet, an x:xmpmeta or rdf:RDF element, or
// rdf:Description elements on their own (the rdf prefix is then taken as declared).
class RdfText {
public:
    // The text's rdf:Description elements, each serialized on its own with every namespace declaration it
    // needs and with rdf:about set to "" (one packet describes one resource, ISO 16684-1). Throws
    // Core::InvalidArgumentException when the text is not well-formed XML, holds an element outside the
    // descriptions, or holds no description at all. No DTD, entity or network access is ever made.
    static std::vector<std::string> takeDescriptions(std::string_view utf8);

    // Leaves out of descriptions (as takeDescriptions gives them) every property, a child element or an
    // attribute of a description, whose "namespace local-name" seen holds already or that an earlier one
    // of them holds, and adds the rest to seen. Returns the names ("prefix:local-name") left out, in order.
    static std::vector<std::string> dropRepeatedProperties(std::vector<std::string>& descriptions,
                                                           std::set<std::string>& seen);

    // Whether the bytes are one well-formed XML document.
    static bool isWellFormed(std::string_view utf8);
};

// Appends text as XML character data or attribute value: "&", "<", ">", quotes become references, and the
// control characters that XML 1.0 does not allow (2.2) are left out.
void appendEscaped(std::string& out, std::string_view utf8);

} // namespace Core::Xml
