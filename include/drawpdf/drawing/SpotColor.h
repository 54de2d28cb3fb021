#pragma once

#include "drawpdf/core/Export.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/ColorSubstitute.h"
#include "drawpdf/drawing/SeparationColorSpace.h"

namespace Drawing {

// A tint (0 no ink to 1 full ink) of a spot ink. The ink (name and substitute) is the colour's
// separation space, which several tints may share. A tint outside 0 to 1 is taken as the nearest of the
// two.
class DRAWPDF_API SpotColor final : public Color {
public:
    explicit SpotColor(SmartPtr<SeparationColorSpace> ink, float tint = 1.0f) : ink_(std::move(ink)), tint_(static_cast<float>(unitRange(tint))) {}
    // A colour with an ink of its own.
    SpotColor(Core::String colorName, const ColorSubstitute& substitute, float tint = 1.0f);
    ~SpotColor() override;

    float getTint() const noexcept { return tint_; }
    const SmartPtr<SeparationColorSpace>& getSeparation() const noexcept { return ink_; }
    // The ink's name, substitute and key; a colour made with a null ink throws Core::NullPointerException.
    const Core::String& getColorName() const { return ink_->getColorName(); }
    const ColorSubstitute& getColorSubstitute() const { return ink_->getColorSubstitute(); }
    const Core::String& getHashKey() const { return ink_->getHashKey(); }

    SmartPtr<ColorSpace> getColorSpace() const override;
    int getComponentCount() const noexcept override { return 1; }
    float getComponent(int index) const override;
    // The substitute scaled by the tint (paper white at tint 0); a gray of the tint without one.
    SmartPtr<RGBColor> toRGB() const override;

private:
    SmartPtr<SeparationColorSpace> ink_;
    float tint_;
};

} // namespace Drawing
