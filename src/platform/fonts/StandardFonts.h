#pragma once

#include <string_view>

#include "drawpdf/core/String.h"

namespace Drawing {

// The 14 standard Type 1 fonts of PDF (ISO 32000-1, 9.6.2.2), and the URW base-35 programs
// (Debian's fonts-urw-base35) that give their metrics and stand in for them when they are embedded.
class StandardFonts {
public:
    // Where Debian installs the URW Type 1 programs and their AFM files.
    static constexpr std::string_view defaultDirectory = "/usr/share/fonts/type1/urw-base35";

    // The standard name for a request: the family is one of the 14 names or a family of them
    // ("Helvetica", "Times", "Times-Roman", "Courier", "Symbol", "ZapfDingbats"), any ASCII case, and
    // bold and italic pick the variant on top of what the name says ("Helvetica-Bold" with italic gives
    // "Helvetica-BoldOblique"). Symbol and ZapfDingbats have one variant. Empty for other families.
    static Core::String resolve(const Core::String& family, bool bold, bool italic);
    // One of the 14 names, exactly.
    static bool isStandardName(const Core::String& name) noexcept;
    // The URW program that stands in for a standard font, without extension ("NimbusSans-Bold");
    // empty for other names.
    static std::string_view getUrwName(const Core::String& standardName) noexcept;
};

} // namespace Drawing
