#include "interactive/PDF3DAnnotation.h"

#include <cmath>

#include "document/NumberCheck.h"
#include "document/PDFStream.h"
#include "document/PDFStream3DObject.h"
#include "drawpdf/core/Exception.h"
#include "page/PDFXObject.h"

namespace Drawing::PDF {

PDF3DAnnotation::PDF3DAnnotation(PDFTrailer* trailer, SmartPtr<Drawing::Object3D> object, float x, float y,
                                 float width, float height, const Drawing::Matrix& transform)
    : PDFObject(trailer), object_(std::move(object)), box_(x, y, width, height), transform_(transform)
{
    checkPlacement(*trailer, u"draw3DObject", object_->getPreviewImage(), box_, transform_, "PDF3DAnnotation", __LINE__);
    takeObjectNumber();
}

PDF3DAnnotation::~PDF3DAnnotation() = default;

void PDF3DAnnotation::checkPlacement(const PDFTrailer& trailer, const char16_t* call,
                                     const SmartPtr<Drawing::Image>& preview, const Drawing::RectF& box,
                                     const Drawing::Matrix& transform, const char* unit, int line)
{
    const Drawing::ImageSize pixels = preview->getSize();
    if (pixels.width <= 0 || pixels.height <= 0)
        throwAtCodeLocation(Core::InvalidArgumentException(u"an annotation's preview image has no pixels"), unit, line);
    // The numbers reach the file only when the document ends, where a NaN could not be written.
    if (!std::isfinite(box.x) || !std::isfinite(box.y) || !(box.width > 0.0f) || !(box.height > 0.0f) ||
        !std::isfinite(box.width) || !std::isfinite(box.height))
        throwAtCodeLocation(Core::InvalidArgumentException(u"an annotation's box must be finite and have an area"),
                            unit, line);
    for (const Drawing::PointF corner : {transform.transformPoint(box.getLocation()),
                                         transform.transformPoint({box.getRight(), box.getBottom()})}) {
        if (!std::isfinite(corner.x) || !std::isfinite(corner.y))
            throwAtCodeLocation(Core::InvalidArgumentException(u"an annotation's box leaves the page's numbers"),
                                unit, line);
    }
    // The box is written as "/Rect" on the page and as its appearance's "/BBox": a huge float would
    // become an integer no reader can hold.
    const NumberCheck check(trailer, call);
    check.rect(box, u"the annotation's box");
    check.point(transform.transformPoint(box.getLocation()), u"the annotation's box on the page");
    check.point(transform.transformPoint({box.getRight(), box.getBottom()}), u"the annotation's box on the page");
}

void PDF3DAnnotation::writeRect(PDFStream& out, const Drawing::RectF& box, const Drawing::Matrix& transform)
{
    const Drawing::PointF first = transform.transformPoint(box.getLocation());
    const Drawing::PointF second = transform.transformPoint({box.getRight(), box.getBottom()});
    out.writeFormatted("/Rect [ {0} {1} {2} {3} ]\n", first.x, first.y, second.x, second.y);
}

SmartPtr<PDFXObject> PDF3DAnnotation::createAppearance(PDFTrailer* trailer, const SmartPtr<Drawing::Image>& preview,
                                                       float width, float height)
{
    const SmartPtr<PDFXObject> appearance = makeSmart<PDFXObject>(trailer, width, height, 0);
    appearance->place();
    // An image covers its pixel size in user space: scale the pixels onto the box, then turn the
    // y-down placement upright within the box's height.
    const Drawing::ImageSize pixels = preview->getSize();
    Drawing::Matrix transform(width / static_cast<float>(pixels.width), 0.0f, 0.0f,
                              height / static_cast<float>(pixels.height), 0.0f, 0.0f);
    transform.multiply(Drawing::Matrix(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, height), Drawing::Matrix::MatrixOrder::Append);
    appearance->setTransform(transform);
    appearance->drawImage(preview, 0.0f, 0.0f, 1.0f, 1.0f, 0);
    return appearance;
}

void PDF3DAnnotation::write(SmartPtr<PDFStream> out)
{
    const Drawing::Object3D& object = *object_;
    const SmartPtr<Drawing::Image> preview = object.getPreviewImage();
    if (!preview)
        Core::throwNullPointer();
    PDFStream& file = *out;

    writeObjectHeader(file);
    beginDictionary(file);
    // The default view is the first of the stream's views (/VA), which names the lighting scheme.
    file.write(std::string_view("/Type/Annot\n/Subtype /3D\n/3DV 0\n"));
    writeRect(file, box_, transform_);

    const Core::ByteArray& model = object.getBytes();
    const SmartPtr<PDFStream> data = makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>(model.size()));
    const SmartPtr<PDFStream3DObject> stream = makeSmart<PDFStream3DObject>(trailer(), data, object.getLightingSchemeName());
    stream->appendData(model);
    file.writeFormatted("/3DD {0} 0 R\n", stream->getObjectNumber());

    const SmartPtr<PDFXObject> appearance = createAppearance(trailer(), preview, box_.width, box_.height);
    file.write(std::string_view("/AP\n"));
    beginDictionary(file);
    file.writeFormatted("/N {0} 0 R", appearance->getObjectNumber());
    endDictionary(file);
    endDictionary(file);
    writeObjectFooter(file);

    stream->write(out);
    appearance->write(out);
}

} // namespace Drawing::PDF
