#include "support/ConformanceCheck.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <regex>
#include <set>

#include "drawpdf/core/Application.h"
#include "support/Readers.h"

namespace drawpdf::test {

namespace {

using nlohmann::json;

std::string decodeBase64(const std::string& text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const std::size_t value = alphabet.find(c);
        if (value == std::string::npos)
            continue;
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

bool isReference(const json& value)
{
    static const std::regex reference("[0-9]+ [0-9]+ R");
    return value.is_string() && std::regex_match(value.get<std::string>(), reference);
}

// Calls visit(key, value) for every dictionary entry of a value, however deep.
template <class Visit>
void forEachEntry(const json& value, Visit&& visit)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            visit(it.key(), it.value());
            forEachEntry(it.value(), visit);
        }
    } else if (value.is_array()) {
        for (const json& item : value)
            forEachEntry(item, visit);
    }
}

// Calls visit(value) for every name, however deep.
template <class Visit>
void forEachName(const json& value, Visit&& visit)
{
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (!text.empty() && text[0] == '/')
            visit(text);
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            visit(it.key());
            forEachName(it.value(), visit);
        }
    } else if (value.is_array()) {
        for (const json& item : value)
            forEachName(item, visit);
    }
}

// The entry of a dictionary, or null when the value is no dictionary or lacks the key.
json field(const json& value, const std::string& key)
{
    return value.is_object() && value.contains(key) ? value[key] : json();
}

const json& dictionaryOf(const json& object)
{
    static const json none = json::object();
    // Arrays (colour spaces such as [/ICCBased n 0 R]) and plain values have no dictionary.
    if (object.contains("value"))
        return object["value"].is_object() ? object["value"] : none;
    if (object.contains("stream"))
        return object["stream"]["dict"];
    return none;
}

// The operators of a content stream; strings, inline image data and comments are skipped. The names of
// inline image dictionaries come as operands, so colour-space abbreviations are seen too.
std::vector<std::string> contentTokens(const std::string& content)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    const auto isDelimiter = [](char c) { return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; };
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; };
    while (i < content.size()) {
        const char c = content[i];
        if (isSpace(c)) {
            ++i;
        } else if (c == '%') {
            while (i < content.size() && content[i] != '\n' && content[i] != '\r')
                ++i;
        } else if (c == '(') {
            int depth = 0;
            for (; i < content.size(); ++i) {
                if (content[i] == '\\') {
                    ++i;
                } else if (content[i] == '(') {
                    ++depth;
                } else if (content[i] == ')' && --depth == 0) {
                    ++i;
                    break;
                }
            }
        } else if (c == '<' && i + 1 < content.size() && content[i + 1] != '<') {
            i = content.find('>', i);
            i = i == std::string::npos ? content.size() : i + 1;
        } else if (c == '<' || c == '>') {
            i += 2;
        } else if (c == '[' || c == ']' || c == '{' || c == '}') {
            ++i;
        } else {
            const std::size_t start = i;
            ++i;
            while (i < content.size() && !isSpace(content[i]) && !isDelimiter(content[i]))
                ++i;
            tokens.push_back(content.substr(start, i - start));
            if (tokens.back() == "ID") {
                // Inline image data run to "EI" after white space.
                const std::size_t end = content.find("EI", i);
                i = end == std::string::npos ? content.size() : end + 2;
            }
        }
    }
    return tokens;
}

std::vector<std::string> contentStreams(const json& objects)
{
    std::vector<std::string> streams;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const json& dict = dictionaryOf(it.value());
        if (dict.value("/Type", "") == "/Page" && dict.contains("/Contents")) {
            const json& contents = dict["/Contents"];
            if (contents.is_array()) {
                for (const json& part : contents)
                    streams.push_back(streamData(objects, part));
            } else {
                streams.push_back(streamData(objects, contents));
            }
        }
        if (it.value().contains("stream") && (dict.value("/Subtype", "") == "/Form" || dict.contains("/PatternType")))
            streams.push_back(decodeBase64(it.value()["stream"].value("data", "")));
    }
    return streams;
}

// Seconds since 1970 of a date matched by form: groups 1 to 6 are year to second, and groups sign,
// sign + 1 and sign + 2 the zone's sign, hours and minutes (unmatched for "Z"); nullopt on other text.
std::optional<long long> instantOf(const std::string& text, const std::regex& form, int sign)
{
    std::smatch m;
    if (!std::regex_match(text, m, form))
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = std::stoi(m[1]) - 1900;
    tm.tm_mon = std::stoi(m[2]) - 1;
    tm.tm_mday = std::stoi(m[3]);
    tm.tm_hour = std::stoi(m[4]);
    tm.tm_min = std::stoi(m[5]);
    tm.tm_sec = std::stoi(m[6]);
    long long seconds = timegm(&tm);
    if (m[sign].matched) {
        const long long offset = std::stoll(m[sign + 1]) * 3600 + std::stoll(m[sign + 2]) * 60;
        seconds += m[sign] == "+" ? -offset : offset;
    }
    return seconds;
}

// A PDF date "D:YYYYMMDDHHmmSS" with "Z" or "+HH'mm'"; nullopt without a zone.
std::optional<long long> pdfDateInstant(const std::string& text)
{
    static const std::regex form(R"(D:(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})(\d{2})(Z|([+-])(\d{2})'(\d{2})'?)(00'00'?)?)");
    return instantOf(text, form, 8);
}

// An XMP date "YYYY-MM-DDThh:mm:ss" with "Z" or "+hh:mm".
std::optional<long long> xmpDateInstant(const std::string& text)
{
    static const std::regex form(R"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.\d+)?(Z|([+-])(\d{2}):(\d{2})))");
    return instantOf(text, form, 9);
}

struct XmlDocFree {
    void operator()(xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }
};
struct XPathContextFree {
    void operator()(xmlXPathContext* context) const noexcept { xmlXPathFreeContext(context); }
};

// An XMP packet parsed by libxml2, with the prefixes of the schemas PDF/A-1 uses bound for XPath.
class XmpReader {
public:
    explicit XmpReader(const std::string& packet, const std::map<std::string, std::string>& extra = {})
        : doc_(xmlReadMemory(packet.data(), static_cast<int>(packet.size()), nullptr, "UTF-8",
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING))
    {
        if (!doc_)
            return;
        context_.reset(xmlXPathNewContext(doc_.get()));
        const std::pair<const char*, const char*> namespaces[] = {
            {"x", "adobe:ns:meta/"},
            {"rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#"},
            {"dc", "http://purl.org/dc/elements/1.1/"},
            {"pdf", "http://ns.adobe.com/pdf/1.3/"},
            {"xmp", "http://ns.adobe.com/xap/1.0/"},
            {"xmpMM", "http://ns.adobe.com/xap/1.0/mm/"},
            {"pdfaid", "http://www.aiim.org/pdfa/ns/id/"},
        };
        for (const auto& [prefix, uri] : namespaces)
            xmlXPathRegisterNs(context_.get(), reinterpret_cast<const xmlChar*>(prefix), reinterpret_cast<const xmlChar*>(uri));
        for (const auto& [prefix, uri] : extra)
            xmlXPathRegisterNs(context_.get(), reinterpret_cast<const xmlChar*>(prefix.c_str()),
                               reinterpret_cast<const xmlChar*>(uri.c_str()));
    }

    bool wellFormed() const noexcept { return doc_ != nullptr; }

    // The texts of the nodes an XPath expression selects.
    std::vector<std::string> all(const std::string& path) const
    {
        std::vector<std::string> texts;
        if (!context_)
            return texts;
        xmlXPathObject* result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path.c_str()), context_.get());
        if (result && result->nodesetval) {
            for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
                xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
                texts.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
                xmlFree(content);
            }
        }
        xmlXPathFreeObject(result);
        return texts;
    }

    // Every property of every description, as "namespace local-name": the child elements and the
    // attributes other than rdf's own.
    std::vector<std::string> properties() const
    {
        std::vector<std::string> names;
        if (!context_)
            return names;
        xmlXPathObject* result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>("//rdf:Description/* | //rdf:Description/@*"),
                                                        context_.get());
        if (result && result->nodesetval) {
            for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
                const xmlNode* node = result->nodesetval->nodeTab[i];
                const std::string space = node->ns && node->ns->href ? reinterpret_cast<const char*>(node->ns->href) : "";
                if (space == "http://www.w3.org/1999/02/22-rdf-syntax-ns#" || space.empty())
                    continue;
                names.push_back(space + " " + reinterpret_cast<const char*>(node->name));
            }
        }
        xmlXPathFreeObject(result);
        return names;
    }

    // The one text of a property, or nullopt when it is absent; several are a failure.
    std::optional<std::string> one(const std::string& path) const
    {
        const std::vector<std::string> texts = all(path);
        EXPECT_LE(texts.size(), 1u) << path;
        if (texts.empty())
            return std::nullopt;
        return texts.front();
    }

private:
    std::unique_ptr<xmlDoc, XmlDocFree> doc_;
    std::unique_ptr<xmlXPathContext, XPathContextFree> context_;
};

std::size_t countOf(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

std::optional<std::string> infoText(const json& info, const std::string& key)
{
    if (!info.contains(key))
        return std::nullopt;
    return jsonText(info[key]);
}

// What both standards share: readers clean, /ID, no encryption, fonts embedded, no transparency, no
// optional content, one output intent of the given kind. Returns the catalog and the information
// dictionary.
struct Common {
    json objects;
    json catalog;
    json info;
    json intent;
};

Common checkCommon(const TempPdf& file, const std::string& intentKind)
{
    Common common;
    common.objects = qpdfObjects(file);
    const json& objects = common.objects;
    if (!objects.contains("trailer")) {
        ADD_FAILURE() << "qpdf gave no objects";
        return common;
    }
    const json trailer = field(objects["trailer"], "value");
    EXPECT_TRUE(field(trailer, "/ID").size() == 2) << "the trailer has no /ID";
    EXPECT_FALSE(trailer.contains("/Encrypt")) << "the file is encrypted";
    EXPECT_EQ(pdfInfo(file)["Encrypted"], "no");
    common.catalog = resolve(objects, field(trailer, "/Root"));
    common.info = resolve(objects, field(trailer, "/Info"));

    for (const FontRow& font : pdfFonts(file))
        EXPECT_TRUE(font.embedded) << "font " << font.name << " is not embedded";

    for (auto it = objects.begin(); it != objects.end(); ++it) {
        forEachEntry(dictionaryOf(it.value()), [&](const std::string& key, const json& value) {
            if (key == "/SMask") {
                EXPECT_EQ(value, "/None") << it.key() << " has a soft mask";
            } else if (key == "/CA" || key == "/ca") {
                EXPECT_EQ(value, 1) << it.key() << " has an opacity " << value;
            } else if (key == "/BM") {
                EXPECT_TRUE(value == "/Normal" || value == "/Compatible") << it.key() << " blends " << value;
            } else if (key == "/Group" && value.is_object()) {
                EXPECT_NE(value.value("/S", ""), "/Transparency") << it.key() << " has a transparency group";
            }
        });
    }

    EXPECT_FALSE(common.catalog.contains("/OCProperties")) << "the catalog has optional content";
    for (const std::string& content : contentStreams(objects)) {
        const std::vector<std::string> tokens = contentTokens(content);
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
            EXPECT_FALSE(tokens[i] == "/OC" && tokens[i + 1] == "BDC") << "optional content on a page";
    }

    const json intents = field(common.catalog, "/OutputIntents");
    EXPECT_TRUE(intents.is_array() && intents.size() == 1) << "the catalog needs exactly one output intent";
    if (intents.is_array() && intents.size() == 1) {
        common.intent = resolve(objects, intents[0]);
        EXPECT_EQ(field(common.intent, "/Type"), "/OutputIntent");
        EXPECT_EQ(field(common.intent, "/S"), intentKind);
        EXPECT_TRUE(common.intent.contains("/OutputConditionIdentifier"));
    }
    return common;
}

// Every colour-space name and every colour operator of the file's objects and content streams.
void expectNoColour(const json& objects, const std::set<std::string>& names, const std::set<std::string>& operators,
                    const std::set<std::string>& imageColours, const TempPdf& file)
{
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        forEachName(dictionaryOf(it.value()), [&](const std::string& name) {
            EXPECT_EQ(names.count(name), 0u) << it.key() << " names " << name;
        });
    }
    for (const std::string& content : contentStreams(objects)) {
        for (const std::string& token : contentTokens(content)) {
            EXPECT_EQ(operators.count(token), 0u) << "a content stream uses " << token;
            EXPECT_EQ(names.count(token), 0u) << "a content stream names " << token;
        }
    }
    for (const ImageRow& image : pdfImages(file))
        EXPECT_EQ(imageColours.count(image.color), 0u) << "image " << image.num << " is " << image.color;
}

// Calls visit(array) for every array, however deep.
template <class Visit>
void forEachArray(const json& value, Visit&& visit)
{
    if (value.is_array()) {
        visit(value);
        for (const json& item : value)
            forEachArray(item, visit);
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            forEachArray(it.value(), visit);
    }
}

// ISO 19005-1, 6.5.3: every annotation is printed and none is hidden, invisible or kept from view;
// widgets carry an appearance.
void expectPrintableAnnotations(const json& objects)
{
    std::set<std::string> annotations;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const json& dict = dictionaryOf(it.value());
        if (dict.value("/Type", "") == "/Annot" || dict.value("/Subtype", "") == "/Widget")
            annotations.insert(it.key());
        const json annots = field(dict, "/Annots");
        if (annots.is_array())
            for (const json& annotation : annots)
                if (isReference(annotation))
                    annotations.insert("obj:" + annotation.get<std::string>());
    }
    for (const std::string& key : annotations) {
        if (!objects.contains(key))
            continue;
        const json& dict = dictionaryOf(objects[key]);
        const json flags = field(dict, "/F");
        EXPECT_TRUE(flags.is_number_integer()) << key << " has no /F";
        if (flags.is_number_integer()) {
            const int f = flags.get<int>();
            EXPECT_TRUE((f & 4) != 0 && (f & (1 | 2 | 32)) == 0) << key << " is not printed as it is shown: /F " << f;
        }
        if (dict.value("/Subtype", "") == "/Widget") {
            EXPECT_TRUE(dict.contains("/AP")) << key << " is a widget without an appearance";
        }
    }
}

// ISO 19005-1, 6.2.3: PDF 1.4 reads ICC profiles up to version 2.
void expectProfilesOfVersion2(const json& objects)
{
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const json& object = it.value();
        const json& root = object.contains("value") ? object["value"] : dictionaryOf(object);
        forEachArray(root, [&](const json& array) {
            if (array.size() != 2 || array[0] != "/ICCBased")
                return;
            const std::string profile = streamData(objects, array[1]);
            EXPECT_GT(profile.size(), 8u) << it.key() << " names an empty profile";
            if (profile.size() > 8) {
                EXPECT_LE(static_cast<unsigned char>(profile[8]), 2) << it.key() << " names an ICC profile of version "
                                                                     << static_cast<int>(profile[8]);
            }
        });
    }
}

// One value a property (ISO 16684-1, 7.4): a packet that repeats one leaves a reader to choose.
void expectOneValueEachProperty(const XmpReader& xmp)
{
    std::map<std::string, int> counts;
    for (const std::string& name : xmp.properties())
        ++counts[name];
    for (const auto& [name, count] : counts)
        EXPECT_EQ(count, 1) << "the XMP property " << name << " has " << count << " values";
}

} // namespace

namespace {

// What expectWithinVersion checks, on objects qpdf gave already.
void expectObjectsWithinVersion(const std::string& pdf, const json& objects)
{
    ASSERT_TRUE(objects.contains("trailer")) << "qpdf gave no objects";
    ASSERT_EQ(pdf.rfind("%PDF-1.", 0), 0u);
    int minor = pdf[7] - '0';
    const json& catalog = resolve(objects, field(objects["trailer"]["value"], "/Root"));
    const std::string version = field(catalog, "/Version").is_string() ? field(catalog, "/Version").get<std::string>() : "";
    if (version.rfind("/1.", 0) == 0 && version.size() == 4)
        minor = std::max(minor, version[3] - '0');
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const json& dict = dictionaryOf(it.value());
        // ISO 32000-1, 8.9.5.1: 16 bits per component came with PDF 1.5.
        if (dict.value("/Subtype", "") == "/Image" && minor < 5) {
            EXPECT_LE(field(dict, "/BitsPerComponent"), 8) << it.key() << " needs PDF 1.5 for its depth";
        }
        // ISO 32000-1, 13.6: 3D annotations came with PDF 1.6; rich media with Adobe's extension
        // level 3 of PDF 1.7.
        if (dict.value("/Subtype", "") == "/3D") {
            EXPECT_GE(minor, 6) << it.key() << " is a 3D annotation in a PDF 1." << minor << " file";
        }
        if (dict.value("/Subtype", "") == "/RichMedia") {
            EXPECT_GE(minor, 7) << it.key() << " is a rich-media annotation in a PDF 1." << minor << " file";
            const json adobe = field(field(catalog, "/Extensions"), "/ADBE");
            EXPECT_EQ(field(adobe, "/BaseVersion"), "/1.7");
            EXPECT_GE(field(adobe, "/ExtensionLevel"), 3);
        }
    }
}

} // namespace

void expectWithinVersion(const std::string& pdf, std::source_location where)
{
    SCOPED_TRACE(testing::Message() << "version check called from " << where.file_name() << ":" << where.line());
    const TempPdf file{std::string_view(pdf)};
    expectObjectsWithinVersion(pdf, qpdfObjects(file));
}

nlohmann::json qpdfObjects(const std::string& path, const Password& password)
{
    json all = qpdfJson(path, {"--json-key=qpdf", "--json-stream-data=inline", "--decode-level=generalized"}, password);
    if (!all.is_object() || !all.contains("qpdf") || all["qpdf"].size() < 2)
        return json::object();
    return all["qpdf"][1];
}

const nlohmann::json& resolve(const nlohmann::json& objects, const nlohmann::json& value)
{
    if (!isReference(value))
        return value;
    const std::string key = "obj:" + value.get<std::string>();
    static const json none;
    if (!objects.contains(key))
        return none;
    return dictionaryOf(objects[key]);
}

std::string streamData(const nlohmann::json& objects, const nlohmann::json& reference)
{
    if (!isReference(reference))
        return {};
    const std::string key = "obj:" + reference.get<std::string>();
    if (!objects.contains(key) || !objects[key].contains("stream"))
        return {};
    return decodeBase64(objects[key]["stream"].value("data", ""));
}

std::string jsonText(const nlohmann::json& value)
{
    if (!value.is_string())
        return {};
    const std::string& text = value.get_ref<const std::string&>();
    if (text.rfind("u:", 0) == 0)
        return text.substr(2);
    if (text.rfind("b:", 0) == 0) {
        std::string bytes;
        for (std::size_t i = 2; i + 1 < text.size(); i += 2)
            bytes.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
        return bytes;
    }
    return text;
}

std::optional<std::vector<std::string>> xmpSelect(const std::string& packet, const std::string& path,
                                                  const std::map<std::string, std::string>& namespaces)
{
    const XmpReader reader(packet, namespaces);
    if (!reader.wellFormed())
        return std::nullopt;
    return reader.all(path);
}

std::string xmpPacket(const std::string& path, const Password& password)
{
    const json objects = qpdfObjects(path, password);
    if (!objects.contains("trailer"))
        return {};
    const json& catalog = resolve(objects, field(objects["trailer"]["value"], "/Root"));
    return streamData(objects, field(catalog, "/Metadata"));
}

void expectPdfA1(const std::string& pdf, char conformance, std::source_location where)
{
    SCOPED_TRACE(testing::Message() << "PDF/A-1" << conformance << " check called from " << where.file_name() << ":" << where.line());
    const TempPdf file = checkPdf(pdf, {}, where);
    const Common common = checkCommon(file, "/GTS_PDFA1");
    const json& objects = common.objects;

    // The embedded profile is the host's, untouched.
    const json profile = field(common.intent, "/DestOutputProfile");
    EXPECT_EQ(field(resolve(objects, profile), "/N"), 3);
    const Core::ByteArray resource =
        Core::ByteArray::loadFromStream(*Core::Application::loadNonEncryptedResource(u"AdobeRGB1998.icc"));
    EXPECT_TRUE(streamData(objects, profile) == std::string(resource.begin(), resource.end()))
        << "the output intent's profile differs from the resource";

    // An RGB output intent leaves no room for device CMYK (ISO 19005-1, 6.2.3.3).
    expectNoColour(objects, {"/DeviceCMYK", "/CMYK"}, {"k", "K"}, {"cmyk"}, file);
    expectProfilesOfVersion2(objects);
    expectPrintableAnnotations(objects);
    expectObjectsWithinVersion(pdf, objects);

    // One packet, uncompressed, well-formed.
    const json metadata = field(common.catalog, "/Metadata");
    EXPECT_FALSE(resolve(objects, metadata).contains("/Filter")) << "the metadata stream is filtered";
    const std::string packet = streamData(objects, metadata);
    EXPECT_EQ(countOf(packet, "<?xpacket begin="), 1u) << packet;
    EXPECT_EQ(countOf(packet, "<?xpacket end="), 1u) << packet;
    EXPECT_NE(packet.find("id=\"W5M0MpCehiHzreSzNTczkc9d\""), std::string::npos) << packet;
    // The packet header carries no bytes or encoding attribute (ISO 19005-1, 6.7.5).
    const std::string header = packet.substr(0, packet.find("?>"));
    EXPECT_EQ(header.find("bytes="), std::string::npos) << header;
    EXPECT_EQ(header.find("encoding="), std::string::npos) << header;
    const XmpReader xmp(packet);
    ASSERT_TRUE(xmp.wellFormed()) << packet;
    expectOneValueEachProperty(xmp);
    EXPECT_EQ(xmp.one("//pdfaid:part"), "1");
    EXPECT_EQ(xmp.one("//pdfaid:conformance"), std::string(1, conformance));

    // The information dictionary and the XMP say the same (ISO 19005-1, 6.7.3).
    const json& info = common.info;
    EXPECT_EQ(infoText(info, "/Title"), xmp.one("//dc:title/rdf:Alt/rdf:li"));
    EXPECT_EQ(infoText(info, "/Author"), xmp.one("//dc:creator/rdf:Seq/rdf:li"));
    EXPECT_EQ(infoText(info, "/Subject"), xmp.one("//dc:description/rdf:Alt/rdf:li"));
    EXPECT_EQ(infoText(info, "/Keywords"), xmp.one("//pdf:Keywords"));
    EXPECT_EQ(infoText(info, "/Producer"), xmp.one("//pdf:Producer"));
    EXPECT_EQ(infoText(info, "/Creator"), xmp.one("//xmp:CreatorTool"));
    const std::pair<const char*, const char*> dates[] = {{"/CreationDate", "//xmp:CreateDate"}, {"/ModDate", "//xmp:ModifyDate"}};
    for (const auto& [key, property] : dates) {
        const std::optional<std::string> pdfDate = infoText(info, key);
        const std::optional<std::string> xmpDate = xmp.one(property);
        EXPECT_EQ(pdfDate.has_value(), xmpDate.has_value()) << key << " and " << property << " must come together";
        if (!pdfDate || !xmpDate)
            continue;
        const std::optional<long long> pdfInstant = pdfDateInstant(*pdfDate);
        const std::optional<long long> xmpInstant = xmpDateInstant(*xmpDate);
        EXPECT_TRUE(pdfInstant.has_value()) << key << " has no time zone: " << *pdfDate;
        EXPECT_TRUE(xmpInstant.has_value()) << property << " has no time zone: " << *xmpDate;
        EXPECT_EQ(pdfInstant, xmpInstant) << *pdfDate << " and " << *xmpDate;
    }

    const std::string subtype = conformance == 'A' ? "PDF/A-1a:2005" : "PDF/A-1b:2005";
    EXPECT_EQ(pdfInfo(file)["PDF subtype"], subtype);
}

void expectPdfX1a(const std::string& pdf, std::source_location where)
{
    SCOPED_TRACE(testing::Message() << "PDF/X-1a check called from " << where.file_name() << ":" << where.line());
    // PDF/X-1a:2003 is PDF/X-1a on PDF 1.4 (ISO 15930-4): a file may say 1.3 or 1.4.
    EXPECT_TRUE(pdf.starts_with("%PDF-1.3\n") || pdf.starts_with("%PDF-1.4\n")) << pdf.substr(0, 9);
    const TempPdf file = checkPdf(pdf, {}, where);
    const Common common = checkCommon(file, "/GTS_PDFX");
    const json& info = common.info;
    EXPECT_EQ(infoText(info, "/GTS_PDFXVersion"), "PDF/X-1a:2003");
    EXPECT_TRUE(field(info, "/Trapped") == "/True" || field(info, "/Trapped") == "/False") << "no /Trapped";
    EXPECT_TRUE(infoText(info, "/Title").has_value()) << "no /Title";
    EXPECT_FALSE(common.intent.contains("/DestOutputProfile"));
    expectObjectsWithinVersion(pdf, common.objects);
    // PDF/X-1a is CMYK, gray and spot colours only (ISO 15930-4, 6.2.4).
    expectNoColour(common.objects, {"/DeviceRGB", "/RGB", "/ICCBased", "/CalRGB", "/CalGray", "/Lab"}, {"rg", "RG"},
                   {"rgb", "icc", "lab"}, file);
    EXPECT_EQ(pdfInfo(file)["PDF subtype"], "PDF/X-1a:2003");
}

} // namespace drawpdf::test
