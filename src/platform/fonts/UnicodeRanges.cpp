#include "platform/fonts/UnicodeRanges.h"

#include <hb.h>

namespace Drawing {

namespace {

hb_unicode_funcs_t* unicode() noexcept
{
    static hb_unicode_funcs_t* const funcs = hb_unicode_funcs_get_default();
    return funcs;
}

} // namespace

bool UnicodeRanges::decompose(char32_t character, char32_t& first, char32_t& second) noexcept
{
    hb_codepoint_t a = 0;
    hb_codepoint_t b = 0;
    if (character == 0x0E33 || character == 0x0EB3) {
        // Nikhahit (niggahita) and sara aa.
        first = character + 0x1A;
        second = character - 1;
        return true;
    }
    if (character > 0x10FFFF || !hb_unicode_decompose(unicode(), character, &a, &b) || b == 0)
        return false;
    first = a;
    second = b;
    return true;
}

bool UnicodeRanges::isMark(char32_t character) noexcept
{
    // The first marks are the combining diacriticals at U+0300.
    if (character < 0x0300 || character > 0x10FFFF)
        return false;
    switch (hb_unicode_general_category(unicode(), character)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

ScriptTag UnicodeRanges::getScript(char32_t character) noexcept
{
    if (character > 0x10FFFF)
        return unknownScript;
    return static_cast<ScriptTag>(hb_unicode_script(unicode(), character));
}

bool UnicodeRanges::isRightToLeftScript(ScriptTag script) noexcept
{
    return hb_script_get_horizontal_direction(static_cast<hb_script_t>(script)) == HB_DIRECTION_RTL;
}

bool UnicodeRanges::isComplexScript(ScriptTag script) noexcept
{
    // The scripts whose glyphs map one to one from characters; every other script may join, reorder,
    // stack or run right to left, so it goes through the shaper.
    switch (static_cast<hb_script_t>(script)) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_INHERITED:
    case HB_SCRIPT_UNKNOWN:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_ARMENIAN:
    case HB_SCRIPT_GEORGIAN:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO:
    case HB_SCRIPT_HANGUL:
    case HB_SCRIPT_YI:
    case HB_SCRIPT_ETHIOPIC:
    case HB_SCRIPT_CHEROKEE:
    case HB_SCRIPT_CANADIAN_SYLLABICS:
    case HB_SCRIPT_OGHAM:
    case HB_SCRIPT_RUNIC:
    case HB_SCRIPT_BRAILLE:
        return false;
    default:
        return true;
    }
}

UnicodeRanges::Direction UnicodeRanges::getDirection(char32_t character) noexcept
{
    switch (character) {
    case 0x200E: // LEFT-TO-RIGHT MARK
        return Direction::LeftToRight;
    case 0x200F: // RIGHT-TO-LEFT MARK
    case 0x061C: // ARABIC LETTER MARK
        return Direction::RightToLeft;
    default:
        break;
    }
    if (character > 0x10FFFF)
        return Direction::Neutral;
    switch (hb_unicode_general_category(unicode(), character)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return Direction::Mark;
    case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER:
        return Direction::Number;
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_LETTER_NUMBER:
        // Letters take the direction of their script, as their bidi classes L, R and AL do.
        return isRightToLeftScript(getScript(character)) ? Direction::RightToLeft : Direction::LeftToRight;
    case HB_UNICODE_GENERAL_CATEGORY_PRIVATE_USE:
        return Direction::LeftToRight;
    default:
        return Direction::Neutral;
    }
}

char32_t UnicodeRanges::decode(std::u16string_view text, std::size_t index, std::size_t& length) noexcept
{
    const char16_t unit = text[index];
    if (isHighSurrogate(unit) && index + 1 < text.size() && isLowSurrogate(text[index + 1])) {
        length = 2;
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[index + 1] - 0xDC00);
    }
    length = 1;
    return unit;
}

} // namespace Drawing
