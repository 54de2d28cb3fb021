#pragma once

#include "drawpdf/core/Export.h"
#include "drawpdf/core/String.h"

namespace Drawing::PDF {

// A layer that a stretch of drawing belongs to: one optional-content group per distinct name.
struct DRAWPDF_API PDFOptionalContent {
    Core::String name;
    // Whether the layer prints.
    bool print = true;
};

} // namespace Drawing::PDF
