#pragma once

#include <string_view>

#include "document/PDFObject.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/Matrix.h"
#include "drawpdf/drawing/MediaObject.h"

namespace Drawing::PDF {

// A rich-media annotation (Adobe Supplement to ISO 32000, extension level 3, 9.6): the host's Flash
// movie embedded as a file and shown in a box of a page, with its preview picture as the normal
// appearance until it plays. It is recorded when the host draws it and written when the document ends,
// together with its companions, which take their numbers then in this order: the media stream, its
// file specification, the appearance, the content (the asset name tree) and the configuration.
class PDFMediaAnnotation : public PDFObject {
public:
    // transform is the page's matrix at the call. Whatever would keep the annotation from being
    // written is refused here, before the object takes its number.
    PDFMediaAnnotation(PDFTrailer* trailer, SmartPtr<Drawing::MediaObject> media, float x, float y, float width,
                       float height, const Drawing::Matrix& transform);
    ~PDFMediaAnnotation() override;

    // The annotation, then its content, configuration, media stream (after its file specification)
    // and appearance.
    void write(SmartPtr<PDFStream> out) override;

    // The activation condition of a play option: "XA", "PV" or "PO". Any other value throws
    // Core::UnreacheableCodeException.
    static std::string_view activationCondition(Drawing::MediaPlayOption option);

private:
    SmartPtr<Drawing::MediaObject> media_;
    Drawing::RectF box_;
    Drawing::Matrix transform_;
};

} // namespace Drawing::PDF
