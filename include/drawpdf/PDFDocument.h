#pragma once

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Export.h"

namespace Drawing::PDF {

// A PDF document written to the host's stream.
class DRAWPDF_API PDFDocument {
public:
    // The PDF literal string "(...)" of the bytes (ISO 32000-1, 7.3.4.2): backspace, tab, line feed,
    // form feed and carriage return become their escapes; "(", ")" and backslash get a backslash.
    static Core::ByteArray escape(const Core::ByteArray& bytes);
};

} // namespace Drawing::PDF
