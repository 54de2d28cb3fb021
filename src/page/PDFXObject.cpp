#include "page/PDFXObject.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "platform/core/Format.h"

namespace Drawing::PDF {

PDFXObject::PDFXObject(PDFTrailer* trailer, float width, float height, int counter)
    : PDFFragmentPage(trailer, Drawing::SizeF(width, height)), name_(formatPattern("XObj{0}", counter))
{
}

PDFXObject::~PDFXObject() = default;

void PDFXObject::place()
{
    if (!isPlaced())
        takeObjectNumber();
}

void PDFXObject::rename(Core::String name)
{
    if (isPlaced())
        throwAtCodeLocation(Core::UnreacheableCodeException(u"a placed fragment keeps its name"), "PDFXObject", __LINE__);
    name_ = std::move(name);
}

void PDFXObject::write(SmartPtr<PDFStream> out)
{
    out->write(std::string_view("\n"));
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /XObject\n/Subtype /Form\n"));
    out->writeFormatted("/Name /{0}\n", name_);
    const Drawing::SizeF size = getSize();
    if (boundingBox_.x == 0.0f && boundingBox_.y == 0.0f && boundingBox_.width == 0.0f && boundingBox_.height == 0.0f)
        out->writeFormatted("/BBox [0 0 {0} {1}]\n", size.width, size.height);
    else
        out->writeFormatted("/BBox [{0} {1} {2} {3}]\n", boundingBox_.getLeft(), boundingBox_.getBottom(),
                            boundingBox_.getRight(), boundingBox_.getTop());
    if (!matrix_.isIdentity())
        out->writeFormatted("/Matrix [{0} {1} {2} {3} {4} {5}]\n", matrix_.getScaleX(), matrix_.getShearY(),
                            matrix_.getShearX(), matrix_.getScaleY(), matrix_.getTranslateX(), matrix_.getTranslateY());
    out->writeFormatted("/Resources {0} 0 R\n", getResources()->getObjectNumber());
    writeContentStream(out, getObjectNumber());
    writeObjectFooter(*out);
    out->write(std::string_view("\n"));
    writeResourcesOnce(out);
}

} // namespace Drawing::PDF
