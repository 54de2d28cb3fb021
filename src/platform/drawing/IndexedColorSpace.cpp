#include "drawpdf/drawing/IndexedColorSpace.h"

namespace Drawing {

IndexedColorSpace::~IndexedColorSpace() = default;

} // namespace Drawing
