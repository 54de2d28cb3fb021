#include "platform/fonts/CharacterMap.h"

namespace Drawing {

CharacterMap::CharacterMap() : index_((maxCharacter >> 8) + 1, 0)
{
    Page missing{};
    missing.fill(-1);
    pages_.push_back(missing);
}

void CharacterMap::set(char32_t character, std::int32_t glyph)
{
    // Glyph 0 is .notdef: a character mapped to it has no glyph of its own.
    if (character > maxCharacter || glyph <= 0)
        return;
    std::uint16_t& page = index_[character >> 8];
    if (page == 0) {
        page = static_cast<std::uint16_t>(pages_.size());
        pages_.push_back(pages_[0]);
    }
    pages_[page][character & 0xFF] = glyph;
    entries_.emplace_back(character, glyph);
    const auto slot = static_cast<std::size_t>(glyph);
    if (characters_.size() <= slot)
        characters_.resize(slot + 1, 0);
    if (characters_[slot] == 0 || character < characters_[slot])
        characters_[slot] = character;
}

void CharacterMap::reserve(std::size_t glyphs)
{
    entries_.reserve(glyphs);
    // Glyphs without a character keep 0, as they would past the end.
    if (characters_.size() < glyphs)
        characters_.resize(glyphs, 0);
    // A Latin, Greek and Cyrillic font touches a few dozen pages of 256 characters.
    pages_.reserve(64);
}

char32_t CharacterMap::getCharacter(std::int32_t glyph) const noexcept
{
    if (glyph < 0 || static_cast<std::size_t>(glyph) >= characters_.size())
        return 0;
    return characters_[static_cast<std::size_t>(glyph)];
}

} // namespace Drawing
