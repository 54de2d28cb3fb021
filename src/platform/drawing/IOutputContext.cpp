#include "drawpdf/drawing/IOutputContext.h"

namespace Drawing {

IOutputContext::~IOutputContext() = default;

} // namespace Drawing
