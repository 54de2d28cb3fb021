#include "drawpdf/PDFXObjectContext.h"

#include <cmath>

#include "document/NumberCheck.h"
#include "drawpdf/core/Exception.h"
#include "page/PDFXObject.h"
#include "platform/core/Encoder.h"
#include "platform/core/MD5MessageDigest.h"

namespace Drawing::PDF {

namespace {

// The numbers reach the file only when the document ends: refuse what no PDF real can hold now.
template <class Numbers>
void requireFinite(const Numbers& numbers, const char16_t* what)
{
    for (const float value : numbers) {
        if (!std::isfinite(value))
            throwAtCodeLocation(Core::InvalidArgumentException(what), "PDFXObjectContext", __LINE__);
    }
}

} // namespace

PDFXObjectContext::PDFXObjectContext(PDFTrailer* trailer, float width, float height, int counter)
    : PDFRenderContextBase(trailer)
{
    setPage(makeSmart<PDFXObject>(trailer, width, height, counter));
}

PDFXObjectContext::PDFXObjectContext(const PDFXObjectContext& other) = default;
PDFXObjectContext& PDFXObjectContext::operator=(const PDFXObjectContext& other) = default;
PDFXObjectContext::~PDFXObjectContext() = default;

SmartPtr<PDFXObject> PDFXObjectContext::getXObject() const
{
    return SmartPtr<PDFXObject>(static_cast<PDFXObject*>(getPage().get()));
}

Core::String PDFXObjectContext::getHashKey() const
{
    requireDocument(u"getHashKey");
    return Core::Encoder::encodeBase64(Core::MD5MessageDigest::hash(getXObject()->getContentBytes()));
}

void PDFXObjectContext::setBoundingBox(Drawing::RectF box)
{
    requireDocument(u"setBoundingBox");
    requireFinite(std::initializer_list<float>{box.x, box.y, box.width, box.height}, u"a bounding box must be finite");
    NumberCheck(*getTrailer(), u"setBoundingBox").rect(box, u"the bounding box");
    getXObject()->setBoundingBox(box);
}

void PDFXObjectContext::setMatrix(Drawing::Matrix matrix)
{
    requireDocument(u"setMatrix");
    requireFinite(matrix.getElements(), u"a fragment matrix must be finite");
    NumberCheck(*getTrailer(), u"setMatrix").matrix(matrix, u"the matrix");
    getXObject()->setMatrix(matrix);
}

} // namespace Drawing::PDF
