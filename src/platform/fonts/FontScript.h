#pragma once

#include <cstddef>

#include "drawpdf/core/String.h"
#include "platform/fonts/UnicodeRanges.h"

namespace Drawing {

// One run of a text in one script and one direction, its characters in logical (reading) order. The
// runs of a text come from FontScriptIterator; a run of a whole text can also be made directly.
class FontScript {
public:
    FontScript() = default;
    // The whole text as one left-to-right run in the script of its first character that has one.
    explicit FontScript(Core::String text);
    // start is the index of the run's first UTF-16 unit in the text it was cut from.
    FontScript(Core::String text, std::size_t start, ScriptTag script, bool rightToLeft);

    const Core::String& getText() const noexcept { return text_; }
    std::size_t getStart() const noexcept { return start_; }
    ScriptTag getScript() const noexcept { return script_; }
    bool isRTL() const noexcept { return rightToLeft_; }

    friend bool operator==(const FontScript&, const FontScript&) = default;

private:
    Core::String text_;
    std::size_t start_ = 0;
    ScriptTag script_ = UnicodeRanges::commonScript;
    bool rightToLeft_ = false;
};

} // namespace Drawing
