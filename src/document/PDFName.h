#pragma once

#include <string>

#include "drawpdf/core/String.h"

namespace Drawing::PDF {

// Appends a host text as the characters of a PDF name (without the slash): every byte of its UTF-8
// outside "!" to "~", and each delimiter or "#", becomes "#XX", so no host text can change the syntax
// around it (ISO 32000-1, 7.3.5).
void appendEscapedName(std::string& out, const Core::String& text);
std::string escapeName(const Core::String& text);

} // namespace Drawing::PDF
