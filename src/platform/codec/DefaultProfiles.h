#pragma once

#include "drawpdf/core/ByteArray.h"

namespace Core::DefaultProfiles {

// The resource name under which the built-in Adobe RGB (1998) profile is served.
inline constexpr char16_t adobeRGB1998Name[] = u"AdobeRGB1998.icc";

// An ICC v2 display profile with the Adobe RGB (1998) primaries, a D65 white point and a gamma of 563/256
// on each channel, built once on first use. Its header date is fixed, so every run gives the same bytes.
const ByteArray& adobeRGB1998();

} // namespace Core::DefaultProfiles
