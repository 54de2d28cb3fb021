#include "platform/xml/RdfText.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>
#include <mutex>

#include "drawpdf/core/Exception.h"

namespace Core::Xml {

namespace {

constexpr char xmpMetaNamespace[] = "adobe:ns:meta/";
// Host texts are parsed inside this element, so bare descriptions parse too and a whole packet's
// processing instructions stand where XML allows them.
constexpr std::string_view wrapperStart = "<drawpdf-xmp xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
constexpr std::string_view wrapperEnd = "</drawpdf-xmp>";
// No network, no entity expansion, no messages on stderr: errors are read from the context.
constexpr int parseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct DocFree {
    void operator()(xmlDoc* doc) const noexcept { xmlFreeDoc(doc); }
};
struct ContextFree {
    void operator()(xmlParserCtxt* context) const noexcept { xmlFreeParserCtxt(context); }
};
struct BufferFree {
    void operator()(xmlBuffer* buffer) const noexcept { xmlBufferFree(buffer); }
};
using DocHandle = std::unique_ptr<xmlDoc, DocFree>;

void initialise()
{
    // libxml2 wants its globals set up once before threads use it.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

[[noreturn]] void refuse(String detail, int line)
{
    throwAtCodeLocation(InvalidArgumentException(std::move(detail)), "RdfText", line);
}

std::string_view text(const xmlChar* value) noexcept
{
    return value ? std::string_view(reinterpret_cast<const char*>(value)) : std::string_view();
}

bool isElement(const xmlNode* node, std::string_view namespaceName, std::string_view localName) noexcept
{
    return node->ns && text(node->ns->href) == namespaceName && text(node->name) == localName;
}

// Drops a byte-order mark and an XML declaration, which may stand only at the start of a document.
std::string_view body(std::string_view utf8) noexcept
{
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
        utf8.remove_prefix(3);
    const std::size_t start = utf8.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && utf8.compare(start, 5, "<?xml") == 0 && start + 5 < utf8.size() &&
        (utf8[start + 5] == ' ' || utf8[start + 5] == '\t' || utf8[start + 5] == '\r' || utf8[start + 5] == '\n')) {
        const std::size_t end = utf8.find("?>", start);
        if (end != std::string_view::npos)
            utf8.remove_prefix(end + 2);
    }
    return utf8;
}

struct Parsed {
    DocHandle doc;
    std::string error;
    int line = 0;
};

Parsed parse(std::string_view utf8)
{
    initialise();
    Parsed result;
    if (utf8.size() > static_cast<std::size_t>(INT_MAX)) {
        result.error = "the text is too long";
        return result;
    }
    const std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context) {
        result.error = "out of memory";
        return result;
    }
    result.doc.reset(xmlCtxtReadMemory(context.get(), utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", parseOptions));
    if (!result.doc || !context->wellFormed) {
        result.doc.reset();
        const xmlError* error = xmlCtxtGetLastError(context.get());
        result.error = error && error->message ? error->message : "not well-formed";
        while (!result.error.empty() && (result.error.back() == '\n' || result.error.back() == ' '))
            result.error.pop_back();
        result.line = error ? error->line : 0;
    }
    return result;
}

// One description on its own: copied into a document of its own, which declares on the copy every
// namespace the copy uses from the elements around the original.
std::string serialize(const xmlNode* description)
{
    const DocHandle doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    if (!doc)
        refuse(u"out of memory", __LINE__);
    // Characters stay UTF-8 rather than becoming character references.
    doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
    xmlNode* copy = xmlDocCopyNode(const_cast<xmlNode*>(description), doc.get(), 1);
    if (!copy)
        refuse(u"out of memory", __LINE__);
    xmlDocSetRootElement(doc.get(), copy);
    xmlSetNsProp(copy, copy->ns, reinterpret_cast<const xmlChar*>("about"), reinterpret_cast<const xmlChar*>(""));
    const std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
    if (!buffer || xmlNodeDump(buffer.get(), doc.get(), copy, 0, 0) < 0)
        refuse(u"an RDF description could not be written", __LINE__);
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                       static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

void collect(const xmlNode* parent, std::vector<std::string>& descriptions)
{
    for (const xmlNode* node = parent->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (isElement(node, rdfNamespace, "Description")) {
            descriptions.push_back(serialize(node));
        } else if (isElement(node, rdfNamespace, "RDF") || isElement(node, xmpMetaNamespace, "xmpmeta")) {
            collect(node, descriptions);
        } else {
            String detail(u"the XMP text holds the element <");
            if (node->ns && node->ns->prefix)
                detail.append(String::fromUtf8(text(node->ns->prefix))).append(u':');
            detail.append(String::fromUtf8(text(node->name)));
            detail.append(String(u"> outside an rdf:Description"));
            refuse(std::move(detail), __LINE__);
        }
    }
}

} // namespace

std::vector<std::string> RdfText::takeDescriptions(std::string_view utf8)
{
    const std::string_view inner = body(utf8);
    std::string wrapped;
    wrapped.reserve(wrapperStart.size() + inner.size() + wrapperEnd.size());
    wrapped.append(wrapperStart).append(inner).append(wrapperEnd);
    const Parsed parsed = parse(wrapped);
    if (!parsed.doc) {
        String detail(u"the XMP text is not well-formed XML");
        if (parsed.line > 0)
            detail.append(String(u" (line ")).append(String::fromAscii(std::to_string(parsed.line))).append(u')');
        detail.append(String(u": ")).append(String::fromUtf8(parsed.error));
        refuse(std::move(detail), __LINE__);
    }
    std::vector<std::string> descriptions;
    collect(xmlDocGetRootElement(parsed.doc.get()), descriptions);
    if (descriptions.empty())
        refuse(u"the XMP text holds no rdf:Description", __LINE__);
    return descriptions;
}

std::vector<std::string> RdfText::dropRepeatedProperties(std::vector<std::string>& descriptions,
                                                         std::set<std::string>& seen)
{
    std::vector<std::string> dropped;
    const auto nameOf = [](const xmlNs* ns, const xmlChar* name) {
        std::string qualified;
        if (ns && ns->prefix)
            qualified.append(text(ns->prefix)).push_back(':');
        return qualified.append(text(name));
    };
    for (std::string& description : descriptions) {
        const Parsed parsed = parse(description);
        if (!parsed.doc)
            refuse(u"an RDF description could not be read back", __LINE__);
        xmlNode* root = xmlDocGetRootElement(parsed.doc.get());
        bool changed = false;
        for (xmlNode* node = root->children; node;) {
            xmlNode* next = node->next;
            if (node->type == XML_ELEMENT_NODE) {
                const std::string key = std::string(node->ns ? text(node->ns->href) : "").append(" ").append(text(node->name));
                if (!seen.insert(key).second) {
                    dropped.push_back(nameOf(node->ns, node->name));
                    xmlUnlinkNode(node);
                    xmlFreeNode(node);
                    changed = true;
                }
            }
            node = next;
        }
        for (xmlAttr* attribute = root->properties; attribute;) {
            xmlAttr* next = attribute->next;
            const std::string_view space = attribute->ns ? text(attribute->ns->href) : std::string_view();
            if (!space.empty() && space != rdfNamespace) {
                const std::string key = std::string(space).append(" ").append(text(attribute->name));
                if (!seen.insert(key).second) {
                    dropped.push_back(nameOf(attribute->ns, attribute->name));
                    xmlRemoveProp(attribute);
                    changed = true;
                }
            }
            attribute = next;
        }
        if (changed)
            description = serialize(root);
    }
    return dropped;
}

bool RdfText::isWellFormed(std::string_view utf8)
{
    return parse(utf8).doc != nullptr;
}

void appendEscaped(std::string& out, std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '"': out.append("&quot;"); break;
        case '\'': out.append("&apos;"); break;
        case '\t': case '\n': case '\r': out.push_back(c); break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                break;
            // U+FFFE and U+FFFF are no XML characters either.
            if (c == '\xEF' && i + 2 < utf8.size() && utf8[i + 1] == '\xBF' && (utf8[i + 2] == '\xBE' || utf8[i + 2] == '\xBF')) {
                i += 2;
                break;
            }
            out.push_back(c);
        }
    }
}

} // namespace Core::Xml
