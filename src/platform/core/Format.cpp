#include "platform/core/Format.h"

#include <array>
#include <charconv>
#include <cstring>
#include <cmath>

#include "drawpdf/core/Exception.h"

namespace Core::Format {

namespace {

constexpr double powersOfTen[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr int maxDigits = 9;
constexpr char upperHex[] = "0123456789ABCDEF";
constexpr char digitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                              "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                              "8081828384858687888990919293949596979899";
constexpr char lowerHex[] = "0123456789abcdef";

// Text sinks: narrow output refuses characters outside ASCII, as PDF syntax must be ASCII.
void put(std::string& out, char c) { out += c; }
void put(std::u16string& out, char c) { out += static_cast<char16_t>(static_cast<unsigned char>(c)); }
void put(std::string& out, std::string_view text) { out.append(text); }
void put(std::u16string& out, std::string_view text)
{
    for (const char c : text)
        put(out, c);
}
[[noreturn]] void refuseNonAscii()
{
    throwAtCodeLocation(InvalidArgumentException(u"a character above 0x7F in PDF syntax"), "PDFStream", 31);
}

void putNarrowArg(std::string& out, std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) > 0x7F)
            refuseNonAscii();
    }
    out.append(text);
}
void putNarrowArg(std::u16string& out, std::string_view text) { put(out, text); }
void putWide(std::u16string& out, std::u16string_view text) { out.append(text); }
void putWide(std::string& out, std::u16string_view text)
{
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* to = out.data() + start;
    for (const char16_t unit : text) {
        if (unit > 0x7F)
            refuseNonAscii();
        *to++ = static_cast<char>(unit);
    }
}

struct Spec {
    char form = 0; // 0 default, 'X', 'x', 'D', 'O', '.' (real with '#' digits)
    int width = 0;
};

[[noreturn]] void badPattern()
{
    throwAtCodeLocation(UnreacheableCodeException(u"a pattern placeholder without a matching argument"), "Format", __LINE__);
}

// Digits of an unsigned value in a base, at least width of them, most significant first.
template <class Out>
void putBase(Out& out, std::uint64_t value, unsigned base, int width, const char* alphabet)
{
    char digits[72];
    int n = 0;
    do {
        digits[n++] = alphabet[value % base];
        value /= base;
    } while (value != 0);
    while (n < width && n < static_cast<int>(sizeof digits))
        digits[n++] = '0';
    while (n > 0)
        put(out, digits[--n]);
}

template <class Out>
void putReal(Out& out, double value, int digits)
{
    if constexpr (std::is_same_v<Out, std::string>) {
        appendReal(out, value, digits);
    } else {
        std::string narrow;
        appendReal(narrow, value, digits);
        put(out, narrow);
    }
}

template <class Out>
void putArg(Out& out, const Arg& arg, const Spec& spec)
{
    switch (arg.kind()) {
    case Arg::Kind::Wide:
        if (spec.form)
            badPattern();
        putWide(out, arg.asWide());
        return;
    case Arg::Kind::Narrow:
        if (spec.form)
            badPattern();
        putNarrowArg(out, arg.asNarrow());
        return;
    case Arg::Kind::Real:
        if (spec.form == '.')
            putReal(out, arg.asReal().value, spec.width);
        else if (spec.form == 0)
            putReal(out, arg.asReal().value, arg.asReal().digits);
        else
            badPattern();
        return;
    case Arg::Kind::Signed:
    case Arg::Kind::Unsigned:
        break;
    }
    const bool negative = arg.kind() == Arg::Kind::Signed && arg.asSigned() < 0;
    const std::uint64_t magnitude = arg.kind() == Arg::Kind::Unsigned ? arg.asUnsigned()
                                    : negative ? 0 - static_cast<std::uint64_t>(arg.asSigned())
                                               : static_cast<std::uint64_t>(arg.asSigned());
    if (negative)
        put(out, '-');
    switch (spec.form) {
    case 0: {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
        put(out, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
        break;
    }
    case 'D': putBase(out, magnitude, 10, spec.width, upperHex); break;
    case 'X': putBase(out, magnitude, 16, spec.width, upperHex); break;
    case 'x': putBase(out, magnitude, 16, spec.width, lowerHex); break;
    case 'O': putBase(out, magnitude, 8, spec.width, upperHex); break;
    case '.': putBase(out, magnitude, 10, 0, upperHex); break;
    default: badPattern();
    }
}

// Parses a placeholder starting at pattern[at] == '{'. Returns the index after '}', or 0 when the brace
// starts no placeholder.
std::size_t parsePlaceholder(std::string_view pattern, std::size_t at, std::size_t& index, Spec& spec)
{
    std::size_t i = at + 1;
    const std::size_t end = pattern.size();
    if (i >= end || pattern[i] < '0' || pattern[i] > '9')
        return 0;
    index = 0;
    while (i < end && pattern[i] >= '0' && pattern[i] <= '9')
        index = index * 10 + static_cast<std::size_t>(pattern[i++] - '0');
    spec = Spec{};
    if (i < end && pattern[i] == ':') {
        ++i;
        if (i >= end)
            return 0;
        const char form = pattern[i++];
        if (form != 'X' && form != 'x' && form != 'D' && form != 'O')
            return 0;
        spec.form = form;
        while (i < end && pattern[i] >= '0' && pattern[i] <= '9')
            spec.width = spec.width * 10 + (pattern[i++] - '0');
    } else if (i < end && pattern[i] == '.') {
        ++i;
        spec.form = '.';
        while (i < end && pattern[i] == '#') {
            ++spec.width;
            ++i;
        }
    }
    if (i >= end || pattern[i] != '}')
        return 0;
    return i + 1;
}

template <class Out>
void formatAny(Out& out, std::string_view pattern, const Arg* args, std::size_t count)
{
    const std::size_t mark = out.size();
    try {
        const std::size_t size = pattern.size();
        std::size_t literalStart = 0;
        for (std::size_t i = 0; i < size; ++i) {
            if (pattern[i] != '{')
                continue;
            std::size_t index = 0;
            Spec spec;
            std::size_t next = 0;
            // "{0}" is by far the most common form: no need for the general parser.
            if (i + 2 < size && pattern[i + 2] == '}' && pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
                index = static_cast<std::size_t>(pattern[i + 1] - '0');
                next = i + 3;
            } else {
                next = parsePlaceholder(pattern, i, index, spec);
                if (next == 0)
                    continue;
            }
            if (i > literalStart)
                put(out, pattern.substr(literalStart, i - literalStart));
            if (index >= count)
                badPattern();
            putArg(out, args[index], spec);
            literalStart = next;
            i = next - 1;
        }
        if (literalStart < size)
            put(out, pattern.substr(literalStart));
    } catch (...) {
        out.resize(mark);
        throw;
    }
}

// ".5", ".25", ".007": the fractions of three digits, trailing zeros dropped, right-aligned in chars.
struct ThreeDigitFraction {
    char chars[4];
    std::uint8_t length;
};

constexpr std::array<ThreeDigitFraction, 1000> threeDigitFractions = [] {
    std::array<ThreeDigitFraction, 1000> table{};
    for (int fraction = 1; fraction < 1000; ++fraction) {
        char digits[3] = {static_cast<char>('0' + fraction / 100), static_cast<char>('0' + fraction / 10 % 10),
            static_cast<char>('0' + fraction % 10)};
        int width = 3;
        while (digits[width - 1] == '0')
            --width;
        ThreeDigitFraction& entry = table[static_cast<std::size_t>(fraction)];
        entry.chars[3 - width] = '.';
        for (int k = 0; k < width; ++k)
            entry.chars[4 - width + k] = digits[k];
        entry.length = static_cast<std::uint8_t>(width + 1);
    }
    return table;
}();

// Writes rounded / 10^digits as decimal with its fraction (trailing zeros dropped) so that the text ends
// at end; returns its first character. A constant number of digits lets the compiler turn every division
// into a multiplication.
template <int Digits>
char* writeFixed(char* end, std::uint64_t rounded)
{
    constexpr std::uint64_t unit = [] {
        std::uint64_t u = 1;
        for (int i = 0; i < Digits; ++i)
            u *= 10;
        return u;
    }();
    char* p = end;
    std::uint64_t whole = rounded / unit;
    std::uint64_t fraction = rounded % unit;
    if constexpr (Digits == 3) {
        // Coordinates are mostly written with three digits: their fractions come from a table.
        if (fraction != 0) {
            // Four bytes at once: the text is right-aligned, what lies before it is overwritten next.
            const ThreeDigitFraction& text = threeDigitFractions[fraction];
            std::memcpy(p - 4, text.chars, 4);
            p -= text.length;
        }
    } else if (fraction != 0) {
        int width = Digits;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
        for (int k = 0; k < width; ++k) {
            *--p = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        *--p = '.';
    }
    // Two digits at a time from a table: half the divisions.
    while (whole >= 100) {
        const char* pair = digitPairs + 2 * (whole % 100);
        *--p = pair[1];
        *--p = pair[0];
        whole /= 100;
    }
    if (whole >= 10) {
        const char* pair = digitPairs + 2 * whole;
        *--p = pair[1];
        *--p = pair[0];
    } else {
        *--p = static_cast<char>('0' + whole);
    }
    return p;
}

char* writeFixed(char* end, std::uint64_t rounded, int digits)
{
    switch (digits) {
    case 0: return writeFixed<0>(end, rounded);
    case 1: return writeFixed<1>(end, rounded);
    case 2: return writeFixed<2>(end, rounded);
    case 3: return writeFixed<3>(end, rounded);
    case 4: return writeFixed<4>(end, rounded);
    case 5: return writeFixed<5>(end, rounded);
    case 6: return writeFixed<6>(end, rounded);
    case 7: return writeFixed<7>(end, rounded);
    case 8: return writeFixed<8>(end, rounded);
    default: return writeFixed<9>(end, rounded);
    }
}

} // namespace

void appendInteger(std::string& out, std::int64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void appendReal(std::string& out, double value, int digits)
{
    if (!std::isfinite(value))
        throwAtCodeLocation(InvalidArgumentException(u"a number that is not finite cannot be written"), "Format", __LINE__);
    digits = digits < 0 ? 0 : (digits > maxDigits ? maxDigits : digits);
    const double scale = powersOfTen[digits];
    const double scaled = value * scale;
    if (std::fabs(scaled) >= 9.0e15) {
        // Beyond exact integer range: whole digits are all that matter.
        char text[400];
        const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0);
        out.append(text, result.ptr);
        return;
    }
    // Halves round away from zero. A float's exact value times a power of ten up to 1e3 is exact in a
    // double, so three-digit rounding is exact for every float the library writes.
    const bool negative = scaled < 0.0;
    const auto rounded = static_cast<std::uint64_t>((negative ? -scaled : scaled) + 0.5);
    if (rounded == 0) {
        out += '0';
        return;
    }
    char text[48];
    char* end = text + sizeof text;
    char* p = digits == defaultRealDigits ? writeFixed<defaultRealDigits>(end, rounded) : writeFixed(end, rounded, digits);
    if (negative)
        *--p = '-';
    out.append(p, static_cast<std::size_t>(end - p));
}

void appendColorLevel(std::string& out, std::uint8_t level)
{
    struct Table {
        std::array<std::array<char, 7>, 256> texts{};
        std::array<std::uint8_t, 256> lengths{};
        Table()
        {
            std::string text;
            for (int i = 0; i < 256; ++i) {
                text.clear();
                appendReal(text, static_cast<float>(i) / 255.0f);
                text.copy(texts[i].data(), texts[i].size());
                lengths[i] = static_cast<std::uint8_t>(text.size());
            }
        }
    };
    static const Table table;
    out.append(table.texts[level].data(), table.lengths[level]);
}

void formatInto(std::string& out, std::string_view pattern, const Arg* args, std::size_t count)
{
    formatAny(out, pattern, args, count);
}

void formatInto(std::u16string& out, std::string_view pattern, const Arg* args, std::size_t count)
{
    formatAny(out, pattern, args, count);
}

} // namespace Core::Format
