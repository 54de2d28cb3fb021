#include "platform/core/Encoder.h"

#include <array>

namespace Core {

namespace {

constexpr char16_t replacementCharacter = 0xFFFD;

bool isHighSurrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

// PDFDocEncoding bytes 0x18-0x1F and 0x80-0x9E: the only ones that differ from Latin-1 apart from the
// Euro sign at 0xA0 (ISO 32000-1, table D.2). 0x9F stays undefined.
constexpr std::array<char16_t, 8> accentsAt18 = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr std::array<char16_t, 31> symbolsAt80 = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E};

// Of the C0 controls only tab, line feed, form feed and carriage return are taken: they are PDF white
// space (ISO 32000-1, 7.2.2) and every reader maps them to themselves. The other controls below 0x18 have
// no character in table D.2, so a text holding one is not a PDFDocEncoding text.
constexpr bool isKeptControl(char16_t unit) noexcept { return unit == 0x09 || unit == 0x0A || unit == 0x0C || unit == 0x0D; }

// The PDFDocEncoding byte of a BMP character, or -1.
int pdfDocByte(char16_t unit) noexcept
{
    if (unit >= 0x20 && unit <= 0x7E)
        return unit;
    if (unit < 0x20)
        return isKeptControl(unit) ? unit : -1;
    if (unit >= 0xA1 && unit <= 0xFF)
        return unit == 0xAD ? -1 : unit;
    if (unit == 0x20AC)
        return 0xA0;
    for (std::size_t i = 0; i < accentsAt18.size(); ++i)
        if (accentsAt18[i] == unit)
            return static_cast<int>(0x18 + i);
    for (std::size_t i = 0; i < symbolsAt80.size(); ++i)
        if (symbolsAt80[i] == unit)
            return static_cast<int>(0x80 + i);
    return -1;
}

constexpr std::array<char16_t, 256> buildPdfDocTable()
{
    std::array<char16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        const auto unit = static_cast<char16_t>(byte);
        if (byte < 0x18)
            table[byte] = isKeptControl(unit) ? unit : replacementCharacter;
        else if (byte < 0x20)
            table[byte] = accentsAt18[byte - 0x18];
        else if (byte >= 0x80 && byte <= 0x9E)
            table[byte] = symbolsAt80[byte - 0x80];
        else if (byte == 0x7F || byte == 0x9F || byte == 0xAD)
            table[byte] = replacementCharacter;
        else if (byte == 0xA0)
            table[byte] = 0x20AC;
        else
            table[byte] = unit;
    }
    return table;
}

constexpr std::array<char16_t, 256> pdfDocToUnicode = buildPdfDocTable();

void appendUtf8(ByteArray& out, char32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<std::uint8_t>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<std::uint8_t>(0xC0 | (code >> 6)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<std::uint8_t>(0xE0 | (code >> 12)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<std::uint8_t>(0xF0 | (code >> 18)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<std::uint8_t>(0x80 | (code & 0x3F)));
    }
}

// Converts to PDFDocEncoding. With a substitute, an unencodable character (a surrogate pair counts as one)
// becomes that byte; without one, conversion stops there and returns false.
bool convertToPdfDoc(const String& text, ByteArray& out, int substitute)
{
    out.clear();
    out.reserve(text.length());
    const std::size_t length = text.length();
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        int byte = pdfDocByte(unit);
        if (byte < 0) {
            if (substitute < 0)
                return false;
            if (isHighSurrogate(unit) && i + 1 < length && isLowSurrogate(text[i + 1]))
                ++i;
            byte = substitute;
        }
        out.push_back(static_cast<std::uint8_t>(byte));
    }
    return true;
}

} // namespace

ByteArray Encoder::convertStringToUTF8(const String& text)
{
    ByteArray out;
    out.reserve(text.length());
    const std::size_t length = text.length();
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < length && isLowSurrogate(text[i + 1])) {
            const char32_t code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            appendUtf8(out, code);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, replacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

ByteArray Encoder::convertStringToMultibyte(const String& text)
{
    ByteArray out;
    convertToPdfDoc(text, out, '?');
    return out;
}

bool Encoder::canEncodeInPDFDocEncoding(const String& text) noexcept
{
    for (char16_t unit : text.view())
        if (pdfDocByte(unit) < 0)
            return false;
    return true;
}

bool Encoder::tryConvertToPDFDocEncoding(const String& text, ByteArray& out)
{
    return convertToPdfDoc(text, out, -1);
}

String Encoder::convertPDFDocEncodingToString(const std::uint8_t* bytes, std::size_t length)
{
    std::u16string text(length, u'\0');
    for (std::size_t i = 0; i < length; ++i)
        text[i] = pdfDocToUnicode[bytes[i]];
    return String(std::move(text));
}

String Encoder::encodeBase64(const ByteArray& bytes)
{
    return encodeBase64(bytes.data(), bytes.size());
}

String Encoder::encodeBase64(const std::uint8_t* bytes, std::size_t length)
{
    static constexpr char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::u16string text;
    text.reserve((length + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const std::uint32_t group = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        text += alphabet[(group >> 18) & 0x3F];
        text += alphabet[(group >> 12) & 0x3F];
        text += alphabet[(group >> 6) & 0x3F];
        text += alphabet[group & 0x3F];
    }
    const std::size_t rest = length - i;
    if (rest > 0) {
        std::uint32_t group = std::uint32_t(bytes[i]) << 16;
        if (rest == 2)
            group |= std::uint32_t(bytes[i + 1]) << 8;
        text += alphabet[(group >> 18) & 0x3F];
        text += alphabet[(group >> 12) & 0x3F];
        text += rest == 2 ? alphabet[(group >> 6) & 0x3F] : u'=';
        text += u'=';
    }
    return String(std::move(text));
}

} // namespace Core
