#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Drawing {

// The parts of an Adobe Font Metrics file (AFM 4.1) that a Type 1 font needs: global metrics, the
// advance width of each named glyph and the kerning pairs. Values are in the AFM's 1000-unit glyph
// space. Lines that cannot be read are skipped.
struct AfmMetrics {
    struct CharMetric {
        std::string name;
        std::int32_t width = 0;
    };
    struct KernPair {
        std::string left;
        std::string right;
        std::int32_t x = 0;
    };

    std::string fontName;
    std::string encodingScheme;
    std::optional<std::int32_t> capHeight;
    std::optional<std::int32_t> xHeight;
    std::optional<std::int32_t> ascender;
    std::optional<std::int32_t> descender;
    std::optional<std::int32_t> stdVW;
    std::optional<float> italicAngle;
    bool fixedPitch = false;
    bool hasBBox = false;
    std::int32_t bbox[4] = {0, 0, 0, 0};
    std::vector<CharMetric> chars;
    std::vector<KernPair> kernPairs;

    static AfmMetrics parse(std::string_view text);
};

} // namespace Drawing
