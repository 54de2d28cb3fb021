#include "platform/fonts/UnicodeNames.h"

#include <algorithm>
#include <cstring>

#include "platform/fonts/GlyphLists.h"

namespace Drawing {

namespace {

using GlyphLists::GlyphName;

bool isHexDigit(char c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The AGL asks for upper-case hexadecimal digits only.
char32_t hexValue(std::string_view digits) noexcept
{
    char32_t value = 0;
    for (const char c : digits) {
        if (!isHexDigit(c))
            return 0;
        value = value * 16 + static_cast<char32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return value;
}

bool isCharacter(char32_t value) noexcept
{
    return value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

char32_t findByName(const GlyphName* table, std::size_t size, std::string_view name) noexcept
{
    const GlyphName* end = table + size;
    const GlyphName* found = std::lower_bound(table, end, name,
        [](const GlyphName& entry, std::string_view key) { return std::string_view(entry.name) < key; });
    if (found != end && std::string_view(found->name) == name)
        return found->value;
    return 0;
}

void appendHex(std::string& out, char32_t value, int digits)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(hex[(value >> shift) & 0xF]);
}

} // namespace

const UnicodeNames& UnicodeNames::get() noexcept
{
    static const UnicodeNames names;
    return names;
}

std::string UnicodeNames::getGlyphName(char32_t value) const
{
    if (!isCharacter(value))
        return {};
    const GlyphName* end = GlyphLists::byValue + GlyphLists::byValueSize;
    const GlyphName* found = std::lower_bound(
        GlyphLists::byValue, end, value, [](const GlyphName& entry, char32_t key) { return entry.value < key; });
    if (found != end && found->value == value)
        return found->name;
    std::string name;
    if (value <= 0xFFFF) {
        name = "uni";
        appendHex(name, value, 4);
    } else {
        name = "u";
        appendHex(name, value, value <= 0xFFFFF ? 5 : 6);
    }
    return name;
}

char32_t UnicodeNames::getUnicodeValue(std::string_view name, bool zapfDingbats) const noexcept
{
    name = name.substr(0, name.find('.'));
    name = name.substr(0, name.find('_'));
    if (name.empty())
        return 0;
    if (zapfDingbats) {
        if (const char32_t value = findByName(GlyphLists::zapfDingbats, GlyphLists::zapfDingbatsSize, name))
            return value;
    }
    if (const char32_t value = findByName(GlyphLists::byName, GlyphLists::byNameSize, name))
        return value;
    // "uni" with exactly four digits (longer sequences name several characters: the first one counts).
    if (name.starts_with("uni") && name.size() >= 7 && (name.size() - 3) % 4 == 0) {
        const char32_t value = hexValue(name.substr(3, 4));
        return isCharacter(value) ? value : 0;
    }
    if (name.size() >= 5 && name.size() <= 7 && name[0] == 'u') {
        const char32_t value = hexValue(name.substr(1));
        return isCharacter(value) ? value : 0;
    }
    return 0;
}

} // namespace Drawing
