#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "drawpdf/core/String.h"

namespace Drawing {

// Builds the registry keys of drawing objects. A key only has to tell objects apart, so numbers are
// written in their shortest round-trip form and free texts carry their length in front, which keeps
// "ab" + "c" and "a" + "bc" apart when texts are joined or a suffix is appended later.
class KeyText {
public:
    KeyText& append(std::string_view ascii)
    {
        text_.append(ascii.begin(), ascii.end());
        return *this;
    }
    KeyText& append(char ascii)
    {
        text_.push_back(static_cast<char16_t>(ascii));
        return *this;
    }
    template <class Number>
    KeyText& number(Number value)
    {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return append(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
    }
    // The length, a colon, then the text.
    KeyText& text(const Core::String& value)
    {
        number(value.length()).append(':');
        text_.append(value.view());
        return *this;
    }
    KeyText& raw(const Core::String& value)
    {
        text_.append(value.view());
        return *this;
    }

    Core::String take() { return Core::String(std::move(text_)); }

private:
    std::u16string text_;
};

} // namespace Drawing
