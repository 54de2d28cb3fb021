#include "resources/PDFDescendantFont.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"

namespace Drawing::PDF {

PDFDescendantFont::PDFDescendantFont(PDFTrailer* trailer, std::string baseFont, int descriptorObjectNumber,
                                     FontResourceKind kind, std::vector<std::pair<std::int32_t, std::int32_t>> widths)
    : PDFObject(trailer), baseFont_(std::move(baseFont)), descriptorObjectNumber_(descriptorObjectNumber), kind_(kind),
      widths_(std::move(widths))
{
    takeObjectNumber();
}

PDFDescendantFont::~PDFDescendantFont() = default;

void PDFDescendantFont::write(SmartPtr<PDFStream> out)
{
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /Font\n"));
    if (kind_ == FontResourceKind::Type0TrueType)
        out->write(std::string_view("/Subtype /CIDFontType2\n"));
    else if (kind_ == FontResourceKind::Type0CFF)
        out->write(std::string_view("/Subtype /CIDFontType0\n"));
    out->writeFormatted("/BaseFont /{0}\n", baseFont_);
    // Byte strings, encrypted like every string of an encrypted document.
    out->write(std::string_view("/CIDSystemInfo << /Registry "));
    writeLiteralString(out, Core::String(u"Adobe"));
    out->write(std::string_view(" /Ordering "));
    writeLiteralString(out, Core::String(u"UCS"));
    out->write(std::string_view(" /Supplement 0 >>\n"));
    out->writeFormatted("/FontDescriptor {0} 0 R\n", descriptorObjectNumber_);
    // PDF/A wants the identity mapping of CIDs to glyph ids spelled out (ISO 19005-1, 6.3.3.2).
    if (trailer()->isPDFA() && kind_ == FontResourceKind::Type0TrueType)
        out->write(std::string_view("/CIDToGIDMap /Identity\r"));
    out->write(std::string_view("/DW 0\n/W ["));
    // Consecutive codes share one array: "3[500 600]" for codes 3 and 4.
    std::string line;
    for (std::size_t i = 0; i < widths_.size();) {
        std::size_t end = i + 1;
        while (end < widths_.size() && widths_[end].first == widths_[end - 1].first + 1)
            ++end;
        line.clear();
        Core::Format::append(line, "{0}[", widths_[i].first);
        for (std::size_t j = i; j < end; ++j)
            Core::Format::append(line, j + 1 < end ? "{0} " : "{0}", widths_[j].second);
        line += ']';
        out->write(std::string_view(line));
        i = end;
    }
    out->write(std::string_view("]\n"));
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
