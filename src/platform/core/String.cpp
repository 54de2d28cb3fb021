#include "drawpdf/core/String.h"

#include <algorithm>

#include "platform/core/Messages.h"

namespace Core {

namespace {

char16_t foldUpper(char16_t unit) noexcept
{
    if (unit >= u'a' && unit <= u'z')
        return static_cast<char16_t>(unit - 32);
    // Latin-1 letters à..þ except the division sign.
    if (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7)
        return static_cast<char16_t>(unit - 32);
    return unit;
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

String String::fromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t code = 0xFFFD;
        std::size_t extra = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            extra = 3;
        } else {
            out += char16_t(0xFFFD);
            ++i;
            continue;
        }
        if (i + extra >= text.size()) {
            // A sequence cut off by the end of the text.
            out += char16_t(0xFFFD);
            break;
        }
        bool valid = true;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                extra = k - 1;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        i += extra + 1;
        if (!valid || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += char16_t(0xFFFD);
        } else if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return String(std::move(out));
}

String String::fromAscii(std::string_view text)
{
    std::u16string out(text.size(), u'\0');
    std::transform(text.begin(), text.end(), out.begin(),
                   [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
    return String(std::move(out));
}

int String::compare(const String& other) const noexcept
{
    const int result = text_.compare(other.text_);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int String::compareNoCase(const String& other) const noexcept
{
    const std::size_t n = std::min(text_.size(), other.text_.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t a = foldUpper(text_[i]);
        const char16_t b = foldUpper(other.text_[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (text_.size() == other.text_.size())
        return 0;
    return text_.size() < other.text_.size() ? -1 : 1;
}

String String::subString(std::size_t start, std::size_t count) const
{
    if (start >= text_.size())
        return String();
    return String(text_.substr(start, count));
}

String String::replaceAll(const String& what, const String& with) const
{
    if (what.empty())
        return *this;
    std::u16string out;
    out.reserve(text_.size());
    std::size_t from = 0;
    for (std::size_t at; (at = text_.find(what.text_, from)) != npos; from = at + what.length()) {
        out.append(text_, from, at - from);
        out += with.text_;
    }
    out.append(text_, from, npos);
    return String(std::move(out));
}

String String::toUpper() const
{
    std::u16string out(text_);
    std::transform(out.begin(), out.end(), out.begin(), foldUpper);
    return String(std::move(out));
}

String String::concat(const String& a, const String& b)
{
    String result(a);
    result.append(b);
    return result;
}

String String::concat(const String& a, const char* narrow)
{
    return concat(a, fromUtf8(narrow ? narrow : ""));
}

String String::formatS(int messageNumber)
{
    return fromAscii(messageText(messageNumber));
}

std::string String::toUtf8() const
{
    std::string out;
    out.reserve(text_.size());
    for (std::size_t i = 0; i < text_.size(); ++i) {
        char32_t code = text_[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text_.size() && text_[i + 1] >= 0xDC00 && text_[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text_[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        appendUtf8(out, code);
    }
    return out;
}

String prependWide(const char16_t* prefix, const String& text)
{
    return String::concat(String(prefix), text);
}

} // namespace Core
