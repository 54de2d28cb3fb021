#pragma once

#include <cstddef>
#include <vector>

#include "drawpdf/core/String.h"
#include "platform/fonts/FontScript.h"

namespace Drawing {

// Splits a text into runs of one script and one direction, in logical order. Common and inherited
// characters (spaces, punctuation, combining marks) join the run around them. Directions follow a
// one-level reduction of the Unicode bidirectional algorithm (UAX #9): letters take their script's
// direction, digits are left to right (their own run inside right-to-left text), a mark takes the
// direction of its base, and neutral characters between two runs of one direction take that
// direction, otherwise the paragraph's (rightToLeft). Embedding levels and bracket pairs are not
// resolved.
class FontScriptIterator {
public:
    FontScriptIterator(const Core::String& text, bool rightToLeft);

    bool hasMore() const noexcept { return next_ < runs_.size(); }
    // The next run; call only while hasMore is true.
    const FontScript& next();
    const std::vector<FontScript>& getRuns() const noexcept { return runs_; }

private:
    std::vector<FontScript> runs_;
    std::size_t next_ = 0;
};

} // namespace Drawing
