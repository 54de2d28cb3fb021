#pragma once

#include "drawpdf/PDFRenderContextBase.h"
#include "drawpdf/core/Export.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/Matrix.h"

namespace Drawing::PDF {

class PDFXObject;

// The context of a document fragment (PDFDocument::createDocumentFragment): what is drawn into it
// becomes one form XObject, placed with drawDocumentFragment on pages and other fragments as often as
// the host likes. The bytes written are those recorded when the document ends.
class DRAWPDF_API PDFXObjectContext : public PDFRenderContextBase {
public:
    // counter numbers the form's name ("XObj0", "XObj1", ...).
    PDFXObjectContext(PDFTrailer* trailer, float width, float height, int counter);
    PDFXObjectContext(const PDFXObjectContext& other);
    PDFXObjectContext& operator=(const PDFXObjectContext& other);
    ~PDFXObjectContext() override;

    // The Base64 MD5 digest of the operators recorded so far: equal drawings give equal keys.
    Core::String getHashKey() const override;

    SmartPtr<PDFXObject> getXObject() const;
    // The form's /BBox in its own space (x, y, width, height); by default 0, 0 and the size it was made
    // with.
    void setBoundingBox(Drawing::RectF box);
    // The form's /Matrix, from its space to the space it is placed in; the identity by default.
    void setMatrix(Drawing::Matrix matrix);
};

} // namespace Drawing::PDF
