// 3D and rich-media annotations of a document.
#include "document/ArgumentCheck.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Log.h"
#include "interactive/PDF3DAnnotation.h"
#include "interactive/PDFMediaAnnotation.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

namespace {

// PDF/A-1 allows no annotation types beyond PDF 1.4 and no embedded files (ISO 19005-1, 6.5.2 and
// 6.1.11), and PDF/X-1a:2003 rests on PDF 1.4 as well (ISO 15930-4): 3D annotations (PDF 1.6) and
// rich media (extension level 3) would make the file break the standard it claims.
bool leftOutByStandard(const PDFTrailer& trailer, int warning)
{
    if (!trailer.isPDFA() && !trailer.isPDFX())
        return false;
    Core::Log::warning(Core::String::formatS(warning));
    return true;
}

} // namespace

void PDFDocument::draw3DObject(SmartPtr<Drawing::Object3D> object, float x, float y, float width, float height)
{
    requirePage(u"draw3DObject");
    requireArgument(object, u"draw3DObject", u"a 3D object", "PDFDocumentAnnotations", __LINE__);
    requireArgument(object->getPreviewImage(), u"draw3DObject", u"a preview image of the 3D object",
                    "PDFDocumentAnnotations", __LINE__);
    if (leftOutByStandard(*trailer_, 24022))
        return;
    PDFPage& page = *currentPage_;
    // The annotation refuses what it could not write at the end, before it takes a number.
    const SmartPtr<PDF3DAnnotation> annotation =
        makeSmart<PDF3DAnnotation>(trailer_.get(), std::move(object), x, y, width, height, page.getTransform());
    annotations3D_.push_back(annotation);
    page.addAnnotation3D(annotation);
}

void PDFDocument::drawMediaObject(SmartPtr<Drawing::MediaObject> media, float x, float y, float width, float height)
{
    requirePage(u"drawMediaObject");
    requireArgument(media, u"drawMediaObject", u"a media object", "PDFDocumentAnnotations", __LINE__);
    requireArgument(media->getPreviewImage(), u"drawMediaObject", u"a preview image of the media object",
                    "PDFDocumentAnnotations", __LINE__);
    if (leftOutByStandard(*trailer_, 24023))
        return;
    PDFPage& page = *currentPage_;
    const SmartPtr<PDFMediaAnnotation> annotation =
        makeSmart<PDFMediaAnnotation>(trailer_.get(), std::move(media), x, y, width, height, page.getTransform());
    mediaAnnotations_.push_back(annotation);
    page.addMediaAnnotation(annotation);
}

} // namespace Drawing::PDF
