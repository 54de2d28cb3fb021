#include "page/PDFPatternFragment.h"

namespace Drawing::PDF {

PDFPatternFragment::PDFPatternFragment(PDFTrailer* trailer, const Drawing::SizeF& size) : PDFFragmentPage(trailer, size) {}

PDFPatternFragment::~PDFPatternFragment() = default;

} // namespace Drawing::PDF
