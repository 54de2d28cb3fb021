#pragma once

#include <vector>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/ColorSpace.h"

namespace Drawing {

// A palette space (ISO 32000-1, 8.6.6.3): one component, an index into an ordered list of colours,
// all of one kind. Image pixels use it; the palette is shared with the host.
class DRAWPDF_API IndexedColorSpace final : public ColorSpace {
public:
    explicit IndexedColorSpace(std::vector<SmartPtr<Color>> palette) : palette_(std::move(palette)) {}
    ~IndexedColorSpace() override;

    ColorSpaceType getType() const noexcept override { return ColorSpaceType::Indexed; }
    int getComponentCount() const noexcept override { return 1; }

    const std::vector<SmartPtr<Color>>& getPalette() const noexcept { return palette_; }

private:
    std::vector<SmartPtr<Color>> palette_;
};

} // namespace Drawing
