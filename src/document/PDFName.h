#pragma once

#include <cstddef>
#include <string>

#include "drawpdf/core/String.h"

namespace Drawing::PDF {

// ISO 32000-1, Annex C.2: a name holds at most 127 bytes; MuPDF already warns at 127, so one fewer.
inline constexpr std::size_t maxNameLength = 126;

// Appends a host text as the characters of a PDF name (without the slash): every byte of its UTF-8
// outside "!" to "~", and each delimiter or "#", becomes "#XX", so no host text can change the syntax
// around it (ISO 32000-1, 7.3.5). A text that cannot be a name as it is, because it holds U+0000
// (which no name may hold) or because its name would pass `limit` bytes, is mapped to a legal name:
// its characters without U+0000 cut to fit, "-" and eight hex digits of a hash of the whole text, so
// the same text always gives the same name and different texts practically never share one. Callers
// that add to the name afterwards (a subset tag) pass a smaller limit.
void appendEscapedName(std::string& out, const Core::String& text, std::size_t limit = maxNameLength);
std::string escapeName(const Core::String& text, std::size_t limit = maxNameLength);

} // namespace Drawing::PDF
