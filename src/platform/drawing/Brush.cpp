#include "drawpdf/drawing/Brush.h"

namespace Drawing {

Brush::~Brush() = default;

} // namespace Drawing
