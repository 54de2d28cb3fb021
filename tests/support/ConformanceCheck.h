#pragma once

#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Password.h"

// Checkers of the standards a document claims, for every test that writes a PDF/A or PDF/X file. Each runs
// the file through the readers (checkPdf) and then checks, with qpdf's view of every object, poppler and
// an XML parser, the rules of the standard that these tools can see. Failures are non-fatal and name the
// caller's line.
namespace drawpdf::test {

// PDF/A-1 (ISO 19005-1), conformance 'A' or 'B': the output intent embeds the RGB profile the host
// registered (byte for byte), /ID is present, nothing is encrypted, every font is embedded, no transparency,
// no DeviceCMYK, no optional content, no ICC profile newer than version 2, every annotation printed and
// every widget with an appearance, nothing the file's version lacks; one XMP packet, well-formed, with one
// value a property, pdfaid part 1 and the conformance,
// whose title, author, subject, keywords, producer, creator tool and dates equal the information
// dictionary's (dates as the same instant, both with a time zone); pdfinfo names the subtype.
void expectPdfA1(const std::string& pdf, char conformance, std::source_location where = std::source_location::current());

// PDF/X-1a:2003 (ISO 15930-4): header 1.3 or 1.4, /GTS_PDFXVersion, /Trapped and /Title in the information
// dictionary, the GTS_PDFX output intent with its condition identifier, /ID, no encryption, every font
// embedded, no transparency, no optional content, and no RGB or ICC colour anywhere; pdfinfo names the
// subtype.
void expectPdfX1a(const std::string& pdf, std::source_location where = std::source_location::current());

// What the file's version (its header, or a later catalog /Version) allows: no image of more than 8
// bits per component before PDF 1.5, 3D annotations from PDF 1.6, rich media from extension level 3 of
// PDF 1.7 (with its /Extensions entry). Run by both checkers above.
void expectWithinVersion(const std::string& pdf, std::source_location where = std::source_location::current());

// qpdf's objects of a file ("obj:N 0 R" -> {"value": ...} or {"stream": {"dict", "data"}}), stream data
// decoded and inline; trailer under "trailer".
nlohmann::json qpdfObjects(const std::string& path, const Password& password = {});
// The value of an object (its dictionary for a stream), following a reference "N 0 R"; other values as
// they are.
const nlohmann::json& resolve(const nlohmann::json& objects, const nlohmann::json& value);
// The decoded data of the stream a reference names; empty when it names no stream.
std::string streamData(const nlohmann::json& objects, const nlohmann::json& reference);
// A qpdf JSON text string ("u:..." or "b:hex") as UTF-8.
std::string jsonText(const nlohmann::json& value);
// The texts of the nodes an XPath expression selects in an XMP packet, parsed by libxml2 with the prefixes
// x, rdf, dc, pdf, xmp, xmpMM and pdfaid bound, and any more given; nullopt when the packet is not
// well-formed XML.
std::optional<std::vector<std::string>> xmpSelect(const std::string& packet, const std::string& path,
                                                  const std::map<std::string, std::string>& namespaces = {});
// The catalog's /Metadata packet.
std::string xmpPacket(const std::string& path, const Password& password = {});

} // namespace drawpdf::test
