#include "document/PDFName.h"

#include <cstdint>

namespace Drawing::PDF {

namespace {

constexpr char hex[] = "0123456789ABCDEF";

bool needsEscape(unsigned char byte) noexcept
{
    if (byte < '!' || byte > '~')
        return true;
    switch (byte) {
    case '#': case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

void appendByte(std::string& out, unsigned char byte)
{
    if (needsEscape(byte)) {
        out += '#';
        out += hex[byte >> 4];
        out += hex[byte & 0x0F];
    } else {
        out += static_cast<char>(byte);
    }
}

std::size_t escapedSize(unsigned char byte) noexcept
{
    return needsEscape(byte) ? 3 : 1;
}

} // namespace

void appendEscapedName(std::string& out, const Core::String& text, std::size_t limit)
{
    const std::string utf8 = text.toUtf8();
    std::size_t size = 0;
    bool legal = true;
    for (const char c : utf8) {
        size += escapedSize(static_cast<unsigned char>(c));
        legal = legal && c != '\0';
    }
    if (legal && size <= limit) {
        for (const char c : utf8)
            appendByte(out, static_cast<unsigned char>(c));
        return;
    }

    // FNV-1a over the whole text: "-" and its eight digits take nine bytes of the limit.
    std::uint32_t hash = 0x811C9DC5u;
    for (const char c : utf8) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x01000193u;
    }
    const std::size_t room = limit > 9 ? limit - 9 : 0;
    std::size_t used = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // One character at a time, so a cut never splits its UTF-8 sequence.
        std::size_t end = i + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            ++end;
        std::size_t cost = 0;
        for (std::size_t j = i; j < end; ++j)
            cost += utf8[j] == '\0' ? 0 : escapedSize(static_cast<unsigned char>(utf8[j]));
        if (used + cost > room)
            break;
        for (std::size_t j = i; j < end; ++j)
            if (utf8[j] != '\0')
                appendByte(out, static_cast<unsigned char>(utf8[j]));
        used += cost;
        i = end;
    }
    out += '-';
    for (int shift = 28; shift >= 0; shift -= 4)
        out += hex[(hash >> shift) & 0x0F];
}

std::string escapeName(const Core::String& text, std::size_t limit)
{
    std::string out;
    appendEscapedName(out, text, limit);
    return out;
}

} // namespace Drawing::PDF
