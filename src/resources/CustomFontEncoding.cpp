#include "resources/CustomFontEncoding.h"

#include "document/PDFStream.h"

namespace Drawing::PDF {

namespace {

// Glyph names are bytes: escaped byte by byte, as every name of the file (ISO 32000-1, 7.3.5).
void appendGlyphName(std::string& out, std::string_view name)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    static constexpr std::string_view delimiters = "#()<>[]{}/%";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < '!' || byte > '~' || delimiters.find(c) != std::string_view::npos) {
            out += '#';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

} // namespace

CustomFontEncoding::CustomFontEncoding(PDFTrailer* trailer, std::vector<std::pair<std::int32_t, std::string>> differences)
    : PDFObject(trailer), differences_(std::move(differences))
{
    takeObjectNumber();
}

CustomFontEncoding::~CustomFontEncoding() = default;

void CustomFontEncoding::write(SmartPtr<PDFStream> out)
{
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /Encoding\n/Differences [\n"));
    std::string line;
    for (const auto& [code, name] : differences_) {
        line.clear();
        Core::Format::append(line, "{0} /", code);
        appendGlyphName(line, name);
        line += '\n';
        out->write(std::string_view(line));
    }
    out->write(std::string_view("]\n"));
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
