#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "drawpdf/core/String.h"

// Fills the placeholders of an ASCII pattern with arguments. Every number in the file goes through here.
//
// Placeholders: "{0}" (default form), "{0:X02}" "{0:X04}" "{0:X06}" (upper-case hex, zero-padded),
// "{0:x}" (lower-case hex), "{0:D02}" "{0:D04}" "{0:D010}" (zero-padded decimal), "{0:O03}" (octal),
// "{0.#}" (a real with as many fractional digits at most as there are '#'). A '{' that starts no
// placeholder is copied as it is.
//
// The default form of a real is a PDF real: plain decimal, at most three fractional digits, trailing
// zeros and point stripped, never "-0", never an exponent. A NaN or infinity throws.
namespace Core::Format {

constexpr int defaultRealDigits = 3;

// A real written with at most `digits` fractional digits (the number-precision setting).
struct Real {
    double value;
    int digits;
};

class Arg {
public:
    enum class Kind : std::uint8_t { Signed, Unsigned, Real, Wide, Narrow };

    Arg(int v) noexcept : kind_(Kind::Signed), signed_(v) {}
    Arg(long v) noexcept : kind_(Kind::Signed), signed_(v) {}
    Arg(long long v) noexcept : kind_(Kind::Signed), signed_(v) {}
    Arg(short v) noexcept : kind_(Kind::Signed), signed_(v) {}
    Arg(unsigned v) noexcept : kind_(Kind::Unsigned), unsigned_(v) {}
    Arg(unsigned long v) noexcept : kind_(Kind::Unsigned), unsigned_(v) {}
    Arg(unsigned long long v) noexcept : kind_(Kind::Unsigned), unsigned_(v) {}
    Arg(unsigned short v) noexcept : kind_(Kind::Unsigned), unsigned_(v) {}
    Arg(unsigned char v) noexcept : kind_(Kind::Unsigned), unsigned_(v) {}
    Arg(char16_t v) noexcept : kind_(Kind::Unsigned), unsigned_(v) {}
    Arg(float v) noexcept : kind_(Kind::Real), real_{v, defaultRealDigits} {}
    Arg(double v) noexcept : kind_(Kind::Real), real_{v, defaultRealDigits} {}
    Arg(Real v) noexcept : kind_(Kind::Real), real_(v) {}
    Arg(const Core::String& v) noexcept : kind_(Kind::Wide), wide_(v.view()) {}
    Arg(std::u16string_view v) noexcept : kind_(Kind::Wide), wide_(v) {}
    Arg(const char16_t* v) noexcept : kind_(Kind::Wide), wide_(v) {}
    Arg(std::string_view v) noexcept : kind_(Kind::Narrow), narrow_(v) {}
    Arg(const std::string& v) noexcept : kind_(Kind::Narrow), narrow_(v) {}
    Arg(const char* v) noexcept : kind_(Kind::Narrow), narrow_(v) {}
    Arg(bool) = delete;
    Arg(char) = delete;

    Kind kind() const noexcept { return kind_; }
    std::int64_t asSigned() const noexcept { return signed_; }
    std::uint64_t asUnsigned() const noexcept { return unsigned_; }
    Real asReal() const noexcept { return real_; }
    std::u16string_view asWide() const noexcept { return wide_; }
    std::string_view asNarrow() const noexcept { return narrow_; }

private:
    Kind kind_;
    union {
        std::int64_t signed_;
        std::uint64_t unsigned_;
        Real real_;
        std::u16string_view wide_;
        std::string_view narrow_;
    };
};

void appendInteger(std::string& out, std::int64_t value);
void appendReal(std::string& out, double value, int maxDigits = defaultRealDigits);
// The default form of level / 255 computed in float, the way colour components are written, from a
// table built once: the same text appendReal gives.
void appendColorLevel(std::string& out, std::uint8_t level);

// On an exception, out is left as it was before the call.
void formatInto(std::string& out, std::string_view pattern, const Arg* args, std::size_t count);
void formatInto(std::u16string& out, std::string_view pattern, const Arg* args, std::size_t count);

// Appends the filled pattern to out. Allocates nothing once out has grown to its working size.
template <class... A>
void append(std::string& out, std::string_view pattern, const A&... args)
{
    const std::array<Arg, sizeof...(A)> list{Arg(args)...};
    formatInto(out, pattern, list.data(), list.size());
}

} // namespace Core::Format

// The filled pattern as a String.
template <class... A>
Core::String formatPattern(std::string_view pattern, const A&... args)
{
    const std::array<Core::Format::Arg, sizeof...(A)> list{Core::Format::Arg(args)...};
    std::u16string out;
    Core::Format::formatInto(out, pattern, list.data(), list.size());
    return Core::String(std::move(out));
}
