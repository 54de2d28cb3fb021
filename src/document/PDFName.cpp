#include "document/PDFName.h"

namespace Drawing::PDF {

namespace {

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

} // namespace

void appendEscapedName(std::string& out, const Core::String& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (needsEscape(byte)) {
            out += '#';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        } else {
            out += c;
        }
    }
}

std::string escapeName(const Core::String& text)
{
    std::string out;
    appendEscapedName(out, text);
    return out;
}

} // namespace Drawing::PDF
