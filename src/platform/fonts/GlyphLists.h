#pragma once

#include <cstddef>

namespace Drawing::GlyphLists {

struct GlyphName {
    const char* name;
    char32_t value;
};

// The Adobe Glyph List, sorted by name (byte order).
extern const GlyphName byName[];
extern const std::size_t byNameSize;
// The Adobe Glyph List For New Fonts, sorted by value: the one name a font should give a character.
extern const GlyphName byValue[];
extern const std::size_t byValueSize;
// The glyph names of ITC Zapf Dingbats ("a1" to "a191"), sorted by name.
extern const GlyphName zapfDingbats[];
extern const std::size_t zapfDingbatsSize;

} // namespace Drawing::GlyphLists
