#pragma once

#include "drawpdf/core/Export.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/ColorSpace.h"
#include "drawpdf/drawing/ColorSubstitute.h"

namespace Drawing {

// One colorant (a spot ink) with the device colour that shows it on devices without that ink
// (ISO 32000-1, 8.6.6.4). Colours of the ink are SpotColor objects, each with its own tint.
class DRAWPDF_API SeparationColorSpace final : public ColorSpace {
public:
    explicit SeparationColorSpace(Core::String colorName, ColorSubstitute substitute = {});
    ~SeparationColorSpace() override;

    ColorSpaceType getType() const noexcept override { return ColorSpaceType::Separation; }
    int getComponentCount() const noexcept override { return 1; }

    const Core::String& getColorName() const noexcept { return colorName_; }
    const ColorSubstitute& getColorSubstitute() const noexcept { return substitute_; }
    void setColorSubstitute(const ColorSubstitute& substitute);
    // Identifies the ink: its name and substitute, not the tint of any colour.
    const Core::String& getHashKey() const noexcept { return hashKey_; }

private:
    void updateHashKey();

    Core::String colorName_;
    ColorSubstitute substitute_;
    Core::String hashKey_;
};

} // namespace Drawing
