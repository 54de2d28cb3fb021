#pragma once

#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/Font.h"

namespace Drawing::PDF {

// The font of a field's appearance: a copy of the field's font under a key of its own, so that the
// document gives it a font resource manager apart from the same font on pages. The font resources
// recognise it and write it as a simple font in WinAnsiEncoding, which viewers can encode typed text
// in when they rebuild the appearance (ISO 32000-1, 12.7.3.3).
class XFormFont : public Drawing::Font {
public:
    // Family, size, bold and italic of the field's font; the key is that of the plain font followed by
    // "FormFont".
    explicit XFormFont(const Drawing::Font& font);
    ~XFormFont() override;
};

} // namespace Drawing::PDF
