#include "drawpdf/drawing/Font.h"

#include "platform/drawing/KeyText.h"

namespace Drawing {

Font::Font(Core::String family, float size, int weight, FontStyle style)
    : family_(std::move(family)), size_(size), weight_(weight), style_(style)
{
    updateHashKey();
}

Font::~Font() = default;

void Font::setFontFamily(Core::String family)
{
    family_ = std::move(family);
    updateHashKey();
}

void Font::setFontSize(float size)
{
    size_ = size;
}

void Font::setWeight(int weight)
{
    weight_ = weight;
    updateHashKey();
}

void Font::setFontStyle(FontStyle style)
{
    style_ = style;
    updateHashKey();
}

void Font::setHashKey(Core::String key)
{
    hashKey_ = std::move(key);
    explicitKey_ = true;
}

void Font::updateHashKey()
{
    if (explicitKey_)
        return;
    // The size stays out: a document embeds one program and writes one font dictionary per face,
    // and each text applies its own size. The family goes last with its length in front, so a suffix
    // appended to a key cannot make it equal to the key of another family.
    KeyText key;
    key.append("Font|").number(weight_).append('|').number(static_cast<int>(style_));
    key.append('|').text(family_);
    hashKey_ = key.take();
}

} // namespace Drawing
