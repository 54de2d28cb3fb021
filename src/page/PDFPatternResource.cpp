#include "page/PDFPatternResource.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "page/PDFPatternRenderContext.h"
#include "platform/core/Format.h"

namespace Drawing::PDF {

PDFPatternResource::PDFPatternResource(PDFTrailer* trailer, SmartPtr<Drawing::PatternBrush> brush,
                                       const Drawing::Matrix& pendingMatrix)
    : PDFResource(trailer), key_(makeKey(brush->getHashKey(), pendingMatrix)), brush_(std::move(brush))
{
    const PDFPatternRenderContext& context = cellContext();
    cellWidth_ = context.getWidth();
    cellHeight_ = context.getHeight();
    if (brush_->hasTransform()) {
        // The brush's own transformation replaces the pending one altogether.
        patternMatrix_ = brush_->getMatrix().getElements();
    } else {
        Drawing::Matrix matrix = pendingMatrix;
        const Drawing::PointF offset = brush_->getOffset();
        matrix.translate(offset.x, offset.y);
        patternMatrix_ = matrix.getElements();
    }
    takeObjectNumber();
}

PDFPatternResource::~PDFPatternResource() = default;

Core::String PDFPatternResource::makeKey(const Core::String& brushKey, const Drawing::Matrix& pendingMatrix)
{
    const auto& m = pendingMatrix.getElements();
    return formatPattern("{0}|{1} {2} {3} {4} {5} {6}", brushKey, m[0], m[1], m[2], m[3], m[4], m[5]);
}

const PDFPatternRenderContext& PDFPatternResource::cellContext() const
{
    const auto* context = dynamic_cast<const PDFPatternRenderContext*>(brush_->getPatternRenderContext().get());
    if (!context)
        throwAtCodeLocation(Core::InvalidArgumentException(u"a pattern brush paints with a pattern context of the document"),
                            "PDFPatternResource", __LINE__);
    return *context;
}

void PDFPatternResource::write(SmartPtr<PDFStream> out)
{
    const SmartPtr<PDFPatternFragment> cell = cellContext().getCell();
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /Pattern\n/PatternType 1\n/PaintType 1\n/TilingType 2\n"));
    out->writeFormatted("/BBox [0 0 {0} {1}]\n", cellWidth_, cellHeight_);
    out->writeFormatted("/XStep {0}\n/YStep {1}\n", cellWidth_, cellHeight_);
    const auto& m = patternMatrix_;
    out->writeFormatted("/Matrix [{0} {1} {2} {3} {4} {5}]\n", m[0], m[1], m[2], m[3], m[4], m[5]);
    out->writeFormatted("/Resources {0} 0 R\n", cell->getResources()->getObjectNumber());
    cell->writeContentStream(out, getObjectNumber());
    writeObjectFooter(*out);
    cell->writeResourcesOnce(out);
}

} // namespace Drawing::PDF
