#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Drawing {

// Character to glyph lookup in constant time: a two-level table of 256-entry pages over the Unicode
// range, with one shared page for the unmapped blocks. Also keeps the first character of each glyph
// for the way back.
class CharacterMap {
public:
    CharacterMap();

    // Maps a character (up to U+10FFFF) to a glyph id; a later mapping of the same character wins.
    // Mappings to glyph 0 (.notdef) are ignored.
    void set(char32_t character, std::int32_t glyph);
    // Room for about as many mappings as the font has glyphs, made once before they are set.
    void reserve(std::size_t glyphs);
    // The glyph of a character, -1 when it has none.
    std::int32_t get(char32_t character) const noexcept
    {
        if (character > maxCharacter)
            return -1;
        return pages_[index_[character >> 8]][character & 0xFF];
    }
    // The smallest character that maps to the glyph, 0 when none does.
    char32_t getCharacter(std::int32_t glyph) const noexcept;
    // Every mapping, in the order they were set.
    const std::vector<std::pair<char32_t, std::int32_t>>& getEntries() const noexcept { return entries_; }
    bool empty() const noexcept { return entries_.empty(); }

private:
    static constexpr char32_t maxCharacter = 0x10FFFF;
    using Page = std::array<std::int32_t, 256>;

    std::vector<std::uint16_t> index_;
    std::vector<Page> pages_;
    std::vector<std::pair<char32_t, std::int32_t>> entries_;
    std::vector<char32_t> characters_;
};

} // namespace Drawing
