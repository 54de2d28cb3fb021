#include "drawpdf/drawing/SolidColorBrush.h"

namespace Drawing {

SolidColorBrush::~SolidColorBrush() = default;

} // namespace Drawing
