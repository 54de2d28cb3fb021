#pragma once

#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/Matrix.h"
#include "drawpdf/drawing/Path.h"

namespace Drawing {

class Brush;
class Font;
class Image;
class MediaObject;
class Object3D;
class ResourceManager;
class Stroke;

enum class OutputType : int {
    Document = 2,
    RenderContext = 5,
};

// A named setting a host passes to an output context; contexts ignore the names they do not know.
struct DrawingProperty {
    Core::String name;
    Core::String value;
};

// The device-independent drawing surface a host draws on: a document, or a fragment or pattern cell
// of one. Setters only change the pending state (stroke, fill, clip, transformation, font); each
// drawing call paints with the state of that moment. A null stroke means "no stroke", a null fill "no
// fill". Coordinates are points in the space the pending transformation sets up.
class DRAWPDF_API IOutputContext : public Core::Object {
public:
    ~IOutputContext() override;

    virtual OutputType getType() const = 0;
    virtual void startDocument() = 0;
    virtual void endDocument() = 0;
    // size in points.
    virtual void startPage(const SizeF& size) = 0;
    virtual void endPage() = 0;

    virtual void setStroke(SmartPtr<Stroke> stroke) = 0;
    virtual void setFill(SmartPtr<Brush> brush) = 0;
    // Replaces the clip list; the paths intersect, and an empty list clips nothing.
    virtual void setClip(const PathList& paths) = 0;
    virtual void setTransform(const Matrix& matrix) = 0;

    virtual void drawLine(float x1, float y1, float x2, float y2) = 0;
    virtual void drawRectangle(float x, float y, float width, float height, float radiusX, float radiusY) = 0;
    // The ellipse of PathCommand::ellipse: centre and radii.
    virtual void drawEllipse(float centerX, float centerY, float radiusX, float radiusY) = 0;
    virtual void drawPath(SmartPtr<Path> path) = 0;
    virtual void setFont(SmartPtr<Font> font) = 0;
    // options is reserved for layout flags of the host; rightToLeft gives the run direction.
    virtual void drawText(const Core::String& text, int options, float x, float y, float characterSpacing,
                          bool rightToLeft) = 0;
    // variant selects how the image is embedded and is part of its identity in the document.
    virtual void drawImage(SmartPtr<Image> image, float x, float y, float width, float height, int variant) = 0;
    virtual void draw3DObject(SmartPtr<Object3D> object, float x, float y, float width, float height) = 0;
    virtual void drawMediaObject(SmartPtr<MediaObject> media, float x, float y, float width, float height) = 0;

    // A new context that records drawing once, to be placed with drawDocumentFragment any number of
    // times.
    virtual SmartPtr<IOutputContext> createDocumentFragment(float width, float height) = 0;
    virtual void drawDocumentFragment(SmartPtr<IOutputContext> fragment) = 0;
    virtual bool isFragmentOf(SmartPtr<IOutputContext> other) const = 0;
    virtual Core::String getHashKey() const = 0;
    // A new context for one cell of a tiling pattern; a PatternBrush refers to it.
    virtual SmartPtr<IOutputContext> createPatternOutputContext(float width, float height) = 0;
    virtual SmartPtr<ResourceManager> getResourceManager() const = 0;
    virtual void setProperty(const DrawingProperty& property) = 0;
};

} // namespace Drawing
