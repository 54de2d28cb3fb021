#pragma once

#include <optional>
#include <string>

#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Font.h"

namespace Drawing {

// A system font file that fontconfig chose.
struct FontMatch {
    std::string file;
    int faceIndex = 0;
    // The family name of the match that equals the request.
    Core::String family;
};

// Finds system fonts through fontconfig (FcFontMatch over family, weight and slant).
class FontconfigMatcher {
public:
    // The best font of the family for the weight (OpenType scale) and style, or nothing when
    // fontconfig has no font of that family: its best match is then another family (a fallback or an
    // alias such as "Arial" for Liberation Sans), which a request by name must not get silently.
    // Family names compare without regard to ASCII case.
    static std::optional<FontMatch> match(const Core::String& family, int weight, FontStyle style);
};

} // namespace Drawing
