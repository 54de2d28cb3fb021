// Simple fonts: one-byte codes handed out in order of first use, with their own encoding and widths.
#include "document/PDFName.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "platform/fonts/UnicodeNames.h"
#include "platform/fonts/UnicodeRanges.h"
#include "resources/CustomFontEncoding.h"
#include "resources/PDFFontDescriptor.h"
#include "resources/PDFFontResource.h"
#include "resources/PDFFontResourceManager.h"
#include "resources/WinAnsiEncoding.h"

namespace Drawing::PDF {

namespace {

// The glyph list's name of what a glyph stands for: the character's name ("A", "uni6771"), the
// names of a ligature's characters joined by "_" (f_i), ".notdef" for a glyph that stands for none.
std::string standardGlyphName(std::u16string_view text, char32_t ownCharacter)
{
    const UnicodeNames& names = UnicodeNames::get();
    std::string name;
    for (std::size_t i = 0, length = 1; i < text.size(); i += length) {
        const std::string part = names.getGlyphName(Drawing::UnicodeRanges::decode(text, i, length));
        if (part.empty())
            continue;
        if (!name.empty())
            name += '_';
        name += part;
    }
    // Names are at most 127 bytes (ISO 32000-1, C.2); a cluster that long is named by its first character.
    if (name.size() > 127)
        name = name.substr(0, name.find('_'));
    if (name.empty())
        name = names.getGlyphName(ownCharacter);
    return name.empty() ? ".notdef" : name;
}

} // namespace

bool PDFFontResource::needsFontFileData(bool writeStream) const noexcept
{
    return writeStream || owner_->getFontFileObjectNumber() < 0;
}

void PDFFontResource::writeTrueType(const Out& out, bool embedFontFile)
{
    if (embedsFontFile()) {
        Core::ByteArray data;
        if (needsFontFileData(embedFontFile)) {
            const std::span<const std::uint8_t> whole = program_->getFontBytes();
            data = Core::ByteArray(whole.data(), whole.size());
        }
        this->embedFontFile(out, data, embedFontFile);
    }
    writeSimpleFont(out, "TrueType", getBaseFontName(font_));
}

void PDFFontResource::writeType1(const Out& out, bool embedFontFile)
{
    if (embedsFontFile())
        this->embedFontFile(out, needsFontFileData(embedFontFile) ? program_->getFontData() : Core::ByteArray(), embedFontFile);
    writeSimpleFont(out, "Type1", getBaseFontName(font_));
}

void PDFFontResource::writeType1Standard(const Out& out)
{
    writeSimpleFont(out, "Type1", escapeName(program_->getMetrics().fontName));
}

void PDFFontResource::writeType1C(const Out& out, bool embedFontFile)
{
    if (embedsFontFile()) {
        Core::ByteArray data;
        if (needsFontFileData(embedFontFile))
            data = program_->isSfntFont() ? extractCFFTable(program_->getFontData()) : program_->getFontData();
        this->embedFontFile(out, data, embedFontFile);
    }
    writeSimpleFont(out, "Type1", getBaseFontName(font_));
}

void PDFFontResource::writeSimpleFont(const Out& out, std::string_view subtype, const std::string& baseFont)
{
    if (descriptor_) {
        descriptor_->setFontName(baseFont);
        descriptor_->write(out);
    }
    // A form font's standard encoding gives readers the text through its glyph names: it needs no
    // encoding or ToUnicode object of its own.
    int encoding = 0;
    int toUnicode = 0;
    if (!formFont_) {
        // A reader without the font's program picks the glyphs of a font it has by their names: only
        // the glyph list's names mean the same in every font. The standard fonts' names are those.
        const bool standardNames = kind_ != FontResourceKind::Type1Standard && !embedsFontFile();
        std::vector<std::pair<std::int32_t, std::string>> differences;
        differences.reserve(entries_.size());
        for (const Entry& entry : entries_)
            differences.emplace_back(entry.code, standardNames
                                                     ? standardGlyphName(entry.text, program_->getCharacterOfGlyph(entry.glyph))
                                                     : program_->getGlyphName(entry.glyph));
        CustomFontEncoding custom(trailer(), std::move(differences));
        custom.write(out);
        encoding = custom.getObjectNumber();
        toUnicode = writeToUnicode(out);
    }

    writeObjectHeader(*out);
    beginDictionary(*out);
    out->writeFormatted("/Type /Font\n/Subtype /{0}\n", subtype);
    out->writeFormatted("/BaseFont /{0}\n", baseFont);
    writeWidths(*out);
    if (descriptor_)
        out->writeFormatted("/FontDescriptor {0} 0 R\n", descriptor_->getObjectNumber());
    if (formFont_) {
        out->write(std::string_view("/Encoding /WinAnsiEncoding\n"));
    } else {
        out->writeFormatted("/Encoding {0} 0 R\n", encoding);
        out->writeFormatted("/ToUnicode {0} 0 R\n", toUnicode);
    }
    endDictionary(*out);
    writeObjectFooter(*out);
}

void PDFFontResource::writeWidths(PDFStream& out) const
{
    if (formFont_) {
        // Every code of the encoding, whatever the appearance drew: a viewer may type any of them.
        out.writeFormatted("/FirstChar {0}\n/LastChar {1}\n/Widths [", WinAnsiEncoding::firstCode,
                           WinAnsiEncoding::lastCode);
        std::string widths;
        const UnicodeNames& unicode = UnicodeNames::get();
        for (int code = WinAnsiEncoding::firstCode; code <= WinAnsiEncoding::lastCode; ++code) {
            const std::int32_t glyph = program_->getGlyphIndex(unicode.getUnicodeValue(WinAnsiEncoding::getGlyphName(code)));
            Core::Format::append(widths, "{0} ", scaleToThousand(program_->getAdvanceWidth(glyph), unitsPerEm_));
        }
        out.write(std::string_view(widths));
        out.write(std::string_view("]\n"));
        return;
    }
    // Codes run from 1 without gaps, in the order the entries were made.
    if (entries_.empty())
        return;
    out.writeFormatted("/FirstChar 1\n/LastChar {0}\n/Widths [", static_cast<int>(entries_.size()));
    std::string widths;
    for (const Entry& entry : entries_)
        Core::Format::append(widths, "{0} ", entry.width);
    out.write(std::string_view(widths));
    out.write(std::string_view("]\n"));
}

} // namespace Drawing::PDF
