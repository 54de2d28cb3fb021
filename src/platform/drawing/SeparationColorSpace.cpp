#include "drawpdf/drawing/SeparationColorSpace.h"

#include "platform/drawing/KeyText.h"

namespace Drawing {

SeparationColorSpace::SeparationColorSpace(Core::String colorName, ColorSubstitute substitute)
    : colorName_(std::move(colorName)), substitute_(substitute)
{
    updateHashKey();
}

SeparationColorSpace::~SeparationColorSpace() = default;

void SeparationColorSpace::setColorSubstitute(const ColorSubstitute& substitute)
{
    substitute_ = substitute;
    updateHashKey();
}

void SeparationColorSpace::updateHashKey()
{
    KeyText key;
    key.append("Spot|");
    if (substitute_.hasRGBSubstitute())
        key.append("rgb:").number(substitute_.getR()).append(',').number(substitute_.getG()).append(',').number(substitute_.getB());
    key.append('|');
    if (substitute_.hasCMYKSubstitute())
        key.append("cmyk:").number(substitute_.getC()).append(',').number(substitute_.getM()).append(',')
            .number(substitute_.getY()).append(',').number(substitute_.getK());
    key.append('|').text(colorName_);
    hashKey_ = key.take();
}

} // namespace Drawing
