#pragma once

#include <cstdint>
#include <string_view>

namespace Drawing::PDF {

// The predefined WinAnsiEncoding of simple fonts (ISO 32000-1, Annex D.2), as readers apply it: the
// codes without a character of their own beyond 40 octal show the bullet, 240 octal the space and 255
// octal the hyphen (notes 3, 4 and 6 of that table). Field fonts use it, so that a viewer can encode
// whatever a user types into the field.
class WinAnsiEncoding {
public:
    static constexpr int firstCode = 32;
    static constexpr int lastCode = 255;

    // The glyph name of a code; empty for the codes below 32 and outside 0 to 255.
    static std::string_view getGlyphName(int code) noexcept;
    // The first code whose glyph name is the given one ("space" 32, "bullet" 127); 0 for none.
    static int getCode(std::string_view glyphName) noexcept;
    // The first code whose glyph stands for the character ("A" 65, U+20AC 128); 0 for none.
    static int getCodeOfCharacter(char32_t character) noexcept;
};

} // namespace Drawing::PDF
