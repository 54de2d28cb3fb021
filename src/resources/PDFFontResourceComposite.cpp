// Composite fonts, and the pieces every kind shares: font files, ToUnicode maps and CIDSet bitmaps.
#include <algorithm>

#include "document/PDFStream.h"
#include "document/PDFStreamObject.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "resources/PDFDescendantFont.h"
#include "resources/PDFFontDescriptor.h"
#include "resources/PDFFontResource.h"
#include "resources/PDFFontResourceManager.h"

namespace Drawing::PDF {

namespace {

// bfchar blocks hold at most 100 entries (Adobe Technical Note 5411, "CMap and CIDFont Files").
constexpr std::size_t bfcharBlockSize = 100;

std::uint32_t readUInt32(const Core::ByteArray& data, std::size_t at) noexcept
{
    return (static_cast<std::uint32_t>(data[at]) << 24) | (static_cast<std::uint32_t>(data[at + 1]) << 16)
        | (static_cast<std::uint32_t>(data[at + 2]) << 8) | data[at + 3];
}

[[noreturn]] void noCFFTable()
{
    throwAtCodeLocation(Core::Exception(24017), "PDFFontResource", 1029);
}

// Six upper-case letters and "+" (ISO 32000-1, 9.6.4), from an FNV-1a hash of the manager's name and
// the glyphs of the subset, so different subsets of one font get different tags.
std::string makeSubsetTag(const Core::String& managerName, const std::vector<std::int32_t>& glyphs)
{
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    const auto mix = [&hash](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            hash ^= (value >> (8 * i)) & 0xFF;
            hash *= 0x100000001B3ULL;
        }
    };
    for (const char16_t unit : managerName.view())
        mix(unit, 2);
    for (const std::int32_t glyph : glyphs)
        mix(static_cast<std::uint32_t>(glyph), 4);
    std::string tag(7, '+');
    for (int i = 0; i < 6; ++i) {
        tag[static_cast<std::size_t>(i)] = static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

void appendUnits(std::string& out, std::u16string_view text)
{
    for (const char16_t unit : text)
        Core::Format::append(out, "{0:X04}", static_cast<unsigned>(unit));
}

} // namespace

Core::ByteArray PDFFontResource::extractCFFTable(const Core::ByteArray& data)
{
    if (data.size() < 12)
        noCFFTable();
    const std::size_t count = (static_cast<std::size_t>(data[4]) << 8) | data[5];
    if (12 + 16 * count > data.size())
        noCFFTable();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = 12 + 16 * i;
        std::string tag(reinterpret_cast<const char*>(data.data() + record), 4);
        tag = tag.substr(0, tag.find('\0'));
        for (char& c : tag)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (tag != "CFF ")
            continue;
        const std::uint64_t offset = readUInt32(data, record + 8);
        const std::uint64_t length = readUInt32(data, record + 12);
        if (length == 0 || offset + length > data.size())
            noCFFTable();
        return Core::ByteArray(data.data() + offset, static_cast<std::size_t>(length));
    }
    noCFFTable();
}

void PDFFontResource::embedFontFile(const SmartPtr<PDFStream>& out, const Core::ByteArray& data, bool writeStream)
{
    if (writeStream || owner_->getFontFileObjectNumber() < 0) {
        if (data.empty())
            return;
        PDFStreamObject file(trailer(), makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>()));
        switch (kind_) {
        case FontResourceKind::Type0TrueType:
        case FontResourceKind::TrueType:
            file.setTrueTypeFontFile();
            break;
        case FontResourceKind::Type1:
            file.setType1FontFile(program_->getType1Length1(), program_->getType1Length2(), program_->getType1Length3());
            break;
        case FontResourceKind::Type1C:
            file.setType1CFontFile();
            break;
        case FontResourceKind::Type0CFF:
            file.setCIDFontType0CFontFile();
            break;
        case FontResourceKind::Type1Standard:
            return;
        }
        file.appendData(data);
        file.write(out);
        owner_->setFontFileObjectNumber(file.getObjectNumber());
    }
    descriptor_->setFontFile(owner_->getFontFileObjectNumber());
}

int PDFFontResource::writeToUnicode(const SmartPtr<PDFStream>& out)
{
    PDFStreamObject toUnicode(trailer(), makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>()));
    toUnicode.appendData(Core::ByteArray::fromString(buildToUnicodeCMap()));
    toUnicode.write(out);
    return toUnicode.getObjectNumber();
}

std::u16string PDFFontResource::reverseCharacters(std::u16string_view text)
{
    std::u16string reversed(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size();) {
        const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF;
        const std::size_t length = pair ? 2 : 1;
        text.substr(i, length).copy(&reversed[text.size() - i - length], length);
        i += length;
    }
    return reversed;
}

std::string PDFFontResource::buildToUnicodeCMap() const
{
    const bool twoBytes = isCIDFont();
    std::string text;
    text += "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n";
    text += "/CIDSystemInfo<</Registry (Adobe)\n/Ordering (UCS)\n/Supplement 0\n>> def\n";
    text += "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
    text += twoBytes ? "<0000> <FFFF>\n" : "<00> <FF>\n";
    text += "endcodespacerange\n";
    std::vector<const Entry*> mapped;
    for (const Entry* entry : entriesByCode())
        if (!entry->text.empty())
            mapped.push_back(entry);
    for (std::size_t start = 0; start < mapped.size(); start += bfcharBlockSize) {
        const std::size_t end = std::min(mapped.size(), start + bfcharBlockSize);
        Core::Format::append(text, "{0} beginbfchar\n", end - start);
        for (std::size_t i = start; i < end; ++i) {
            Core::Format::append(text, twoBytes ? "<{0:X04}> <" : "<{0:X02}> <", mapped[i]->code);
            appendUnits(text, mapped[i]->rightToLeft ? reverseCharacters(mapped[i]->text) : mapped[i]->text);
            text += ">\n";
        }
        text += "endbfchar\n";
    }
    text += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return text;
}

Core::ByteArray PDFFontResource::buildCIDSet() const
{
    std::int32_t largest = 0;
    for (const Entry& entry : entries_)
        largest = std::max(largest, entry.code);
    Core::ByteArray bits(static_cast<std::size_t>(largest) / 8 + 1);
    const auto set = [&bits](std::int32_t cid) {
        bits[static_cast<std::size_t>(cid) / 8] |= static_cast<std::uint8_t>(0x80 >> (cid % 8));
    };
    // Every font program has its .notdef glyph.
    set(0);
    for (const Entry& entry : entries_)
        if (entry.code >= 0)
            set(entry.code);
    return bits;
}

void PDFFontResource::writeType0(const SmartPtr<PDFStream>& out, bool embedFontFile)
{
    const Drawing::FontProgram& p = *program_;
    const bool cff = kind_ == FontResourceKind::Type0CFF;
    const std::string name = getBaseFontName(font_);
    std::string fullName = name;
    if (embedsFontFile()) {
        const std::vector<std::int32_t> glyphs = getGlyphIds();
        Core::ByteArray data;
        bool subset = false;
        if (p.isSfntFont()) {
            // A compact font embeds the subset's "CFF " table, not the OpenType file around it.
            data = p.subset(glyphs, cff);
            subset = !data.empty() && p.isSubsettable();
            if (data.empty()) {
                const std::span<const std::uint8_t> whole = p.getFontBytes();
                data = cff ? extractCFFTable(p.getFontData()) : Core::ByteArray(whole.data(), whole.size());
            }
        } else {
            data = p.getFontData();
        }
        this->embedFontFile(out, data, embedFontFile);
        if (subset && descriptor_->hasFontFile() && !trailer()->getFontFlag3())
            fullName = makeSubsetTag(owner_->getName(), glyphs) + name;
    }
    descriptor_->setFontName(fullName);
    // A subset names the CIDs it holds (ISO 19005-1, 6.3.5); a whole program holds them all.
    if (trailer()->isPDFA() && fullName.size() != name.size())
        descriptor_->setCIDSet(buildCIDSet());
    descriptor_->write(out);

    std::vector<std::pair<std::int32_t, std::int32_t>> widths;
    widths.reserve(entries_.size());
    for (const Entry* entry : entriesByCode())
        if (widths.empty() || widths.back().first != entry->code)
            widths.emplace_back(entry->code, entry->width);
    PDFDescendantFont descendant(trailer(), fullName, descriptor_->getObjectNumber(), kind_, std::move(widths));
    descendant.write(out);
    const int toUnicode = writeToUnicode(out);

    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /Font\n/Subtype /Type0\n"));
    out->writeFormatted("/BaseFont /{0}\n", fullName);
    out->write(std::string_view("/Encoding /Identity-H\n"));
    out->writeFormatted("/DescendantFonts [ {0} 0 R ]\n", descendant.getObjectNumber());
    out->writeFormatted("/ToUnicode {0} 0 R\n", toUnicode);
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
