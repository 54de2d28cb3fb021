#pragma once

#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/String.h"

namespace Drawing {

// The weight class PDF font names tell apart (",Bold"); see Font::getFontWeight.
enum class FontWeight : int {
    Normal = 0,
    Bold = 4,
};

enum class FontStyle : int {
    Normal = 0,
    Italic = 1,
    Oblique = 2,
};

// A font request: family, size in points, weight and style. Which font program serves it is decided
// when the font is first used. The hash key names the face: fonts with equal keys share their font
// resources in a document, whatever their sizes.
class DRAWPDF_API Font : public Core::Object {
public:
    // Weights on the OpenType/CSS scale, 1 to 1000.
    static constexpr int normalWeight = 400;
    static constexpr int boldWeight = 700;
    // From this weight on a font counts as bold (semibold and heavier).
    static constexpr int boldThreshold = 600;

    Font(Core::String family, float size, int weight = normalWeight, FontStyle style = FontStyle::Normal);
    ~Font() override;

    const Core::String& getFontFamily() const noexcept { return family_; }
    void setFontFamily(Core::String family);
    float getFontSize() const noexcept { return size_; }
    void setFontSize(float size);
    // The numeric weight, as given.
    int getWeight() const noexcept { return weight_; }
    void setWeight(int weight);
    // FontWeight::Bold from boldThreshold on, FontWeight::Normal below.
    FontWeight getFontWeight() const noexcept { return weight_ >= boldThreshold ? FontWeight::Bold : FontWeight::Normal; }
    bool isBold() const noexcept { return getFontWeight() == FontWeight::Bold; }
    FontStyle getFontStyle() const noexcept { return style_; }
    void setFontStyle(FontStyle style);

    // Derived from weight, style and family unless replaced with setHashKey; the size is not part of it.
    const Core::String& getHashKey() const noexcept { return hashKey_; }
    // Replaces the key for the rest of the font's life (later setters keep it), for fonts that must
    // not share resources with an equal plain font.
    void setHashKey(Core::String key);

private:
    void updateHashKey();

    Core::String family_;
    float size_;
    int weight_;
    FontStyle style_;
    bool explicitKey_ = false;
    Core::String hashKey_;
};

} // namespace Drawing
