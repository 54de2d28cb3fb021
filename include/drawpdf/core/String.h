#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "drawpdf/core/Export.h"

namespace Core {

// Text in UTF-16 code units. Comparison is ordinal by unit, which orders every registry of the library.
class DRAWPDF_API String {
public:
    static constexpr std::size_t npos = std::u16string::npos;

    String() = default;
    String(const char16_t* text) : text_(text ? text : u"") {}
    String(std::u16string text) : text_(std::move(text)) {}
    String(std::u16string_view text) : text_(text) {}
    String(const char16_t* text, std::size_t length) : text_(text, length) {}

    // Narrow text is read as UTF-8 (ASCII is the common case).
    static String fromUtf8(std::string_view text);
    // Each byte becomes one unit; meant for ASCII literals.
    static String fromAscii(std::string_view text);

    std::size_t length() const noexcept { return text_.size(); }
    bool empty() const noexcept { return text_.empty(); }
    char16_t operator[](std::size_t index) const { return text_[index]; }
    const char16_t* data() const noexcept { return text_.data(); }
    const std::u16string& str() const noexcept { return text_; }
    std::u16string_view view() const noexcept { return text_; }
    operator std::u16string_view() const noexcept { return text_; }

    String& append(const String& other) { text_ += other.text_; return *this; }
    String& append(char16_t unit) { text_ += unit; return *this; }
    String& operator+=(const String& other) { return append(other); }
    String& operator+=(char16_t unit) { return append(unit); }

    // Ordinal comparison by UTF-16 unit: negative, 0 or positive.
    int compare(const String& other) const noexcept;
    // As compare, with ASCII letters folded to upper case.
    int compareNoCase(const String& other) const noexcept;
    // Position of the first occurrence at or after start, or npos.
    std::size_t find(const String& what, std::size_t start = 0) const noexcept { return text_.find(what.text_, start); }
    String subString(std::size_t start, std::size_t count = npos) const;
    String replaceAll(const String& what, const String& with) const;
    // Upper case of ASCII and Latin-1 letters.
    String toUpper() const;

    static String concat(const String& a, const String& b);
    static String concat(const String& a, const char* narrow);

    // The message text of a library message number.
    static String formatS(int messageNumber);

    std::string toUtf8() const;

    friend bool operator==(const String& a, const String& b) noexcept { return a.text_ == b.text_; }
    friend std::strong_ordering operator<=>(const String& a, const String& b) noexcept { return a.text_ <=> b.text_; }

private:
    std::u16string text_;
};

// A wide null-terminated text followed by a String.
DRAWPDF_API String prependWide(const char16_t* prefix, const String& text);

} // namespace Core

template <>
struct std::hash<Core::String> {
    std::size_t operator()(const Core::String& text) const noexcept { return std::hash<std::u16string>()(text.str()); }
};
