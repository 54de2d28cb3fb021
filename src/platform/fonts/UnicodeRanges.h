#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Drawing {

// Script tags as ISO 15924 spells them, packed big-endian into 32 bits ('Latn', 'Arab').
using ScriptTag = std::uint32_t;

// Character properties for itemisation and kerning, from the Unicode database that HarfBuzz carries.
class UnicodeRanges {
public:
    static constexpr ScriptTag commonScript = 0x5A797979;    // 'Zyyy'
    static constexpr ScriptTag inheritedScript = 0x5A696E68; // 'Zinh'
    static constexpr ScriptTag unknownScript = 0x5A7A7A7A;   // 'Zzzz'

    // Direction classes after the Unicode bidirectional algorithm, reduced to what itemisation needs.
    enum class Direction { LeftToRight, RightToLeft, Number, Neutral, Mark };

    // A combining mark (general category Mn, Mc or Me). A lone surrogate is not one.
    static bool isMark(char32_t character) noexcept;
    static ScriptTag getScript(char32_t character) noexcept;
    // Common, inherited and unknown characters belong to the script around them.
    static bool isSharedScript(ScriptTag script) noexcept
    {
        return script == commonScript || script == inheritedScript || script == unknownScript;
    }
    static bool isRightToLeftScript(ScriptTag script) noexcept;
    // Scripts whose glyphs a shaper must choose and place: joining, reordering or stacking scripts.
    static bool isComplexScript(ScriptTag script) noexcept;
    static Direction getDirection(char32_t character) noexcept;
    // One step of the canonical decomposition: a two-part vowel sign into its parts, an accented
    // letter into its base and accent. Thai and Lao sara am, which fonts draw as their compatibility
    // parts, split into those. False for a character that does not decompose into two.
    static bool decompose(char32_t character, char32_t& first, char32_t& second) noexcept;

    // The character that starts at index, and in length the units it takes (1 or 2). A lone surrogate
    // is returned as it is.
    static char32_t decode(std::u16string_view text, std::size_t index, std::size_t& length) noexcept;
    static bool isHighSurrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
    static bool isLowSurrogate(char16_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }
};

} // namespace Drawing
