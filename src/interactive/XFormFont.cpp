#include "interactive/XFormFont.h"

namespace Drawing::PDF {

namespace {

// Only the bold and italic flags carry over: a field font is regular, bold, italic or both.
int weightOf(const Drawing::Font& font)
{
    return font.getFontWeight() == Drawing::FontWeight::Bold ? Drawing::Font::boldWeight : Drawing::Font::normalWeight;
}

Drawing::FontStyle styleOf(const Drawing::Font& font)
{
    return font.getFontStyle() == Drawing::FontStyle::Italic ? Drawing::FontStyle::Italic : Drawing::FontStyle::Normal;
}

} // namespace

XFormFont::XFormFont(const Drawing::Font& font)
    : Drawing::Font(font.getFontFamily(), font.getFontSize(), weightOf(font), styleOf(font))
{
    setHashKey(Core::String::concat(getHashKey(), "FormFont"));
}

XFormFont::~XFormFont() = default;

} // namespace Drawing::PDF
