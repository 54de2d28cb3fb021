#pragma once

#include <string>
#include <string_view>

namespace Drawing {

// Glyph names and Unicode values after the Adobe Glyph List: the name a character's glyph gets in a
// font encoding (/Differences) and the character a glyph name stands for.
class UnicodeNames {
public:
    // The one shared instance; the lists are constant tables.
    static const UnicodeNames& get() noexcept;

    // The AGLFN name of a character ("A", "eacute", "space"), else "uniXXXX" for the BMP and
    // "uXXXXX" above it. Empty for 0, surrogates and values past U+10FFFF.
    std::string getGlyphName(char32_t value) const;

    // The character of a glyph name, or 0 when the name stands for none, by the rules of the Adobe
    // Glyph List: the part before the first "." counts, a ligature ("f_i") gives its first
    // component, "uniXXXX" and "uXXXX" to "uXXXXXX" give their value, other names are looked up in the
    // AGL. "a1" to "a191" are the Zapf Dingbats names only when zapfDingbats is set.
    char32_t getUnicodeValue(std::string_view name, bool zapfDingbats = false) const noexcept;

private:
    UnicodeNames() = default;
};

} // namespace Drawing
