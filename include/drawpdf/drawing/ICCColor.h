#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/ColorSubstitute.h"
#include "drawpdf/drawing/ICCColorSpace.h"

namespace Drawing {

// A colour in an ICC-based space: up to 15 components, each 0 to 1, and an optional device substitute.
// The components are stored inline, so a colour holds no buffer of its own.
class DRAWPDF_API ICCColor final : public Color {
public:
    // The most components an ICC data colour space has ("FCLR").
    static constexpr std::size_t maxComponents = 15;

    // More than maxComponents components throw Core::InvalidArgumentException. Whether their number
    // matches the space is for the writer to check; a null space is accepted likewise.
    ICCColor(SmartPtr<ICCColorSpace> space, std::span<const float> components, ColorSubstitute substitute = {});
    ICCColor(SmartPtr<ICCColorSpace> space, std::initializer_list<float> components, ColorSubstitute substitute = {})
        : ICCColor(std::move(space), std::span<const float>(components.begin(), components.size()), substitute)
    {
    }
    ~ICCColor() override;

    std::uint8_t getColorCount() const noexcept { return count_; }
    // Component index, 0 to 1; an index at or past getColorCount throws Core::InvalidArgumentException.
    float getColor(std::size_t index) const;
    std::span<const float> getColors() const noexcept { return {components_.data(), count_}; }
    const SmartPtr<ICCColorSpace>& getICCColorSpace() const noexcept { return space_; }
    const ColorSubstitute& getColorSubstitute() const noexcept { return substitute_; }

    // The ICC space itself (null when the colour was made without one).
    SmartPtr<ColorSpace> getColorSpace() const override;
    int getComponentCount() const noexcept override { return count_; }
    float getComponent(int index) const override;
    SmartPtr<RGBColor> toRGB() const override;

private:
    SmartPtr<ICCColorSpace> space_;
    std::array<float, maxComponents> components_{};
    std::uint8_t count_ = 0;
    ColorSubstitute substitute_;
};

} // namespace Drawing
