#pragma once

#include <cstdint>
#include <unordered_set>

#include "platform/fonts/SfntFile.h"

namespace Drawing {

// Shortens the metrics of a subset that kept its glyph ids: the empty glyphs that were not asked for
// get the advance of the last glyph, so the run of equal advances at the end of hmtx and vmtx is
// written once and every glyph in it keeps only its side bearing. The glyphs asked for and those with
// outlines keep their metrics. Gives the font unchanged when its tables do not add up.
Core::ByteArray compactSubsetMetrics(Bytes font, const std::unordered_set<std::int32_t>& asked);

} // namespace Drawing
