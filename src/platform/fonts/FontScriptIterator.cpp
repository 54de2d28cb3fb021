#include "platform/fonts/FontScriptIterator.h"

#include <algorithm>

namespace Drawing {

namespace {

using Direction = UnicodeRanges::Direction;

struct Character {
    std::size_t start = 0;
    std::size_t length = 0;
    ScriptTag script = UnicodeRanges::commonScript;
    Direction direction = Direction::Neutral;
    // Digits after left-to-right text count as left-to-right letters (UAX #9, rule W7).
    bool numberAsLetter = false;
};

bool isStrong(Direction direction) noexcept
{
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
}

// The direction a resolved character lends to the neutrals next to it; numbers act as right to left
// (UAX #9, rule N1).
Direction influence(const Character& c) noexcept
{
    if (c.direction == Direction::Number)
        return c.numberAsLetter ? Direction::LeftToRight : Direction::RightToLeft;
    return c.direction;
}

} // namespace

FontScriptIterator::FontScriptIterator(const Core::String& text, bool rightToLeft)
{
    const std::u16string_view units = text.view();
    if (units.empty())
        return;
    const Direction paragraph = rightToLeft ? Direction::RightToLeft : Direction::LeftToRight;

    // Plain ASCII in a left-to-right paragraph, the common case of a report, is one run: Latin when it
    // holds a letter, the shared script otherwise. The general rules below give the same.
    if (!rightToLeft && std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x80; })) {
        const bool hasLetter = std::any_of(units.begin(), units.end(), [](char16_t unit) {
            return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
        });
        runs_.emplace_back(text, 0, hasLetter ? UnicodeRanges::getScript(U'A') : UnicodeRanges::commonScript, false);
        return;
    }

    std::vector<Character> chars;
    chars.reserve(units.size());
    for (std::size_t i = 0, length = 0; i < units.size(); i += length) {
        const char32_t value = UnicodeRanges::decode(units, i, length);
        chars.push_back({i, length, UnicodeRanges::getScript(value), UnicodeRanges::getDirection(value), false});
    }

    // Marks follow their base; digits after left-to-right letters join them.
    Direction lastStrong = paragraph;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        Character& c = chars[i];
        if (c.direction == Direction::Mark) {
            c.direction = i > 0 ? chars[i - 1].direction : paragraph;
            c.numberAsLetter = i > 0 && chars[i - 1].numberAsLetter;
        }
        if (c.direction == Direction::Number)
            c.numberAsLetter = lastStrong == Direction::LeftToRight;
        if (isStrong(c.direction))
            lastStrong = c.direction;
    }

    // Neutrals between two equal influences take it, others the paragraph's direction.
    for (std::size_t i = 0; i < chars.size();) {
        if (chars[i].direction != Direction::Neutral) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < chars.size() && chars[end].direction == Direction::Neutral)
            ++end;
        const Direction before = i > 0 ? influence(chars[i - 1]) : paragraph;
        const Direction after = end < chars.size() ? influence(chars[end]) : paragraph;
        const Direction resolved = before == after ? before : paragraph;
        for (; i < end; ++i)
            chars[i].direction = resolved;
    }

    // Shared-script characters take the script of the run they continue: the one before them when
    // they keep its direction, else the next one (or at the start the first real one).
    auto isRightToLeft = [](const Character& c) { return c.direction == Direction::RightToLeft; };
    std::vector<ScriptTag> nextScript(chars.size() + 1, UnicodeRanges::commonScript);
    for (std::size_t i = chars.size(); i-- > 0;)
        nextScript[i] = UnicodeRanges::isSharedScript(chars[i].script) ? nextScript[i + 1] : chars[i].script;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (!UnicodeRanges::isSharedScript(chars[i].script))
            continue;
        const bool continues = i > 0 && isRightToLeft(chars[i - 1]) == isRightToLeft(chars[i]);
        if (continues)
            chars[i].script = chars[i - 1].script;
        else if (!UnicodeRanges::isSharedScript(nextScript[i]))
            chars[i].script = nextScript[i];
        else if (i > 0)
            chars[i].script = chars[i - 1].script;
    }

    std::size_t first = 0;
    for (std::size_t i = 1; i <= chars.size(); ++i) {
        if (i < chars.size() && chars[i].script == chars[first].script
            && isRightToLeft(chars[i]) == isRightToLeft(chars[first]))
            continue;
        const std::size_t start = chars[first].start;
        const std::size_t end = i < chars.size() ? chars[i].start : units.size();
        runs_.emplace_back(
            Core::String(units.substr(start, end - start)), start, chars[first].script, isRightToLeft(chars[first]));
        first = i;
    }
}

const FontScript& FontScriptIterator::next()
{
    return runs_[next_++];
}

} // namespace Drawing
