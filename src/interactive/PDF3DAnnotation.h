#pragma once

#include "document/PDFObject.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/Image.h"
#include "drawpdf/drawing/Matrix.h"
#include "drawpdf/drawing/Object3D.h"

namespace Drawing::PDF {

class PDFXObject;

// A 3D annotation (ISO 32000-1, 13.6.2): the host's U3D model in a box of a page, with its preview
// picture as the normal appearance that readers show until the model is activated. It is recorded
// when the host draws it and written when the document ends; its 3D stream and its appearance are
// made, and take their numbers, only then.
class PDF3DAnnotation : public PDFObject {
public:
    // transform is the page's matrix at the call. Whatever would keep the annotation from being
    // written is refused here, before the object takes its number.
    PDF3DAnnotation(PDFTrailer* trailer, SmartPtr<Drawing::Object3D> object, float x, float y, float width,
                    float height, const Drawing::Matrix& transform);
    ~PDF3DAnnotation() override;

    // The annotation, then its 3D stream, then its appearance.
    void write(SmartPtr<PDFStream> out) override;

    // What rich-media annotations share with this one, which places its preview the same way.
    //
    // A null preview throws Core::NullPointerException; a preview without pixels, or a box that is not
    // finite, has no area or leaves the finite numbers under the transform, Core::InvalidArgumentException
    // with the given code location; a box or corner past the numbers a host may hand in, the call's
    // 24035 or 24036.
    static void checkPlacement(const PDFTrailer& trailer, const char16_t* call,
                               const SmartPtr<Drawing::Image>& preview, const Drawing::RectF& box,
                               const Drawing::Matrix& transform, const char* unit, int line);
    // "/Rect [ x1 y1 x2 y2 ]": the box's top-left and bottom-right corners mapped through the transform.
    static void writeRect(PDFStream& out, const Drawing::RectF& box, const Drawing::Matrix& transform);
    // A form XObject of the box's size in which the preview fills the box upright; it takes its number
    // at once, and the preview's image resource the next one when the image is new to the document.
    static SmartPtr<PDFXObject> createAppearance(PDFTrailer* trailer, const SmartPtr<Drawing::Image>& preview,
                                                 float width, float height);

private:
    SmartPtr<Drawing::Object3D> object_;
    Drawing::RectF box_;
    Drawing::Matrix transform_;
};

} // namespace Drawing::PDF
