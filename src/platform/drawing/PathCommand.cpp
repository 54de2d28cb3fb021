#include "drawpdf/drawing/PathCommand.h"

#include "drawpdf/drawing/Path.h"

namespace Drawing {

SmartPtr<Path> PathCommand::rectangle(float x, float y, float width, float height, float radiusX, float radiusY)
{
    auto path = makeSmart<Path>();
    path->addRectangle(x, y, width, height, radiusX, radiusY);
    return path;
}

SmartPtr<Path> PathCommand::ellipse(float centerX, float centerY, float radiusX, float radiusY)
{
    auto path = makeSmart<Path>();
    path->addEllipse(centerX, centerY, radiusX, radiusY);
    return path;
}

} // namespace Drawing
