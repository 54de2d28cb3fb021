#pragma once

#include "page/PDFFragmentPage.h"

namespace Drawing::PDF {

// The cell of a tiling pattern: recorded like a fragment, but written only as the content of the
// pattern objects made from it, never as an object of its own.
class PDFPatternFragment : public PDFFragmentPage {
public:
    PDFPatternFragment(PDFTrailer* trailer, const Drawing::SizeF& size);
    ~PDFPatternFragment() override;
};

} // namespace Drawing::PDF
