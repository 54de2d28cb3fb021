// The drawing half of PDFDocument: every call goes to the current page.
#include "document/ArgumentCheck.h"
#include "document/NumberCheck.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFRenderContextBase.h"
#include "drawpdf/drawing/Stroke.h"
#include "drawpdf/core/Exception.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

// Each call is refused before it reaches the page unless a page is open: drawing after endPage would be
// lost, since the page is written. Host numbers are checked here, at the call that brings them in.
void PDFDocument::setStroke(SmartPtr<Drawing::Stroke> stroke)
{
    requirePage(u"setStroke");
    if (stroke) {
        NumberCheck(*trailer_, u"setStroke").stroke(*stroke);
        PDFRenderContextBase::requireLiveCell(stroke->getBrush().get(), trailer_.get(), u"setStroke");
    }
    currentPage_->setStroke(std::move(stroke));
}

void PDFDocument::setFill(SmartPtr<Drawing::Brush> brush)
{
    requirePage(u"setFill");
    if (brush)
        NumberCheck(*trailer_, u"setFill").brush(*brush);
    PDFRenderContextBase::requireLiveCell(brush.get(), trailer_.get(), u"setFill");
    currentPage_->setFill(std::move(brush));
}

void PDFDocument::setClip(const Drawing::PathList& paths)
{
    requirePage(u"setClip");
    NumberCheck(*trailer_, u"setClip").clip(paths);
    currentPage_->setClip(paths);
}

void PDFDocument::setFont(SmartPtr<Drawing::Font> font)
{
    requirePage(u"setFont");
    currentPage_->setFont(std::move(font));
}

void PDFDocument::setPageBleedBox(const Drawing::RectF& box)
{
    requirePage(u"setPageBleedBox");
    NumberCheck(*trailer_, u"setPageBleedBox").rect(box, u"the bleed box");
    currentPage_->setBleedBox(box);
}

void PDFDocument::setPageTrimBox(const Drawing::RectF& box)
{
    requirePage(u"setPageTrimBox");
    NumberCheck(*trailer_, u"setPageTrimBox").rect(box, u"the trim box");
    currentPage_->setTrimBox(box);
}

void PDFDocument::setTransform(const Drawing::Matrix& matrix)
{
    requirePage(u"setTransform");
    NumberCheck(*trailer_, u"setTransform").matrix(matrix, u"the matrix");
    // The host lays out from the top left with y growing downwards; PDF's origin is the bottom left.
    const float height = currentPage_->getSize().height;
    Drawing::Matrix product = matrix;
    product.multiply(Drawing::Matrix(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, height), Drawing::Matrix::MatrixOrder::Append);
    currentPage_->setTransform(product);
}

void PDFDocument::drawLine(float x1, float y1, float x2, float y2)
{
    requirePage(u"drawLine");
    NumberCheck(*trailer_, u"drawLine").line(x1, y1, x2, y2);
    currentPage_->drawLine(x1, y1, x2, y2);
}

void PDFDocument::drawRectangle(float x, float y, float width, float height, float radiusX, float radiusY)
{
    requirePage(u"drawRectangle");
    const NumberCheck check(*trailer_, u"drawRectangle");
    check.rect({x, y, width, height}, u"the rectangle");
    check.value(radiusX, u"the corner radius");
    check.value(radiusY, u"the corner radius");
    currentPage_->drawRectangle(x, y, width, height, radiusX, radiusY);
}

void PDFDocument::drawEllipse(float centerX, float centerY, float radiusX, float radiusY)
{
    requirePage(u"drawEllipse");
    NumberCheck(*trailer_, u"drawEllipse").ellipse(centerX, centerY, radiusX, radiusY);
    currentPage_->drawEllipse(centerX, centerY, radiusX, radiusY);
}

void PDFDocument::drawPath(SmartPtr<Drawing::Path> path)
{
    requirePage(u"drawPath");
    if (path)
        NumberCheck(*trailer_, u"drawPath").path(*path, u"a path point");
    currentPage_->drawPath(path);
}

void PDFDocument::drawText(const Core::String& text, int options, float x, float y, float characterSpacing, bool rightToLeft)
{
    requirePage(u"drawText");
    NumberCheck(*trailer_, u"drawText").textPosition(x, y, characterSpacing);
    currentPage_->drawText(text, options, x, y, characterSpacing, rightToLeft);
}

void PDFDocument::drawImage(SmartPtr<Drawing::Image> image, float x, float y, float width, float height, int mode)
{
    requirePage(u"drawImage");
    requireArgument(image, u"drawImage", u"an image", "PDFDocumentDrawing", __LINE__);
    // The requested size only decides whether anything is drawn; the image keeps its pixel size.
    NumberCheck(*trailer_, u"drawImage").point({x, y}, u"the image's position");
    currentPage_->drawImage(image, x, y, width, height, mode);
}

void PDFDocument::drawDocumentFragment(SmartPtr<Drawing::IOutputContext> fragment)
{
    requirePage(u"drawDocumentFragment");
    if (const auto* part = dynamic_cast<const PDFRenderContextBase*>(fragment.get()))
        part->requireDocument(u"drawDocumentFragment");
    currentPage_->drawDocumentFragment(fragment);
}

bool PDFDocument::isFragmentOf(SmartPtr<Drawing::IOutputContext>) const
{
    // A document is nobody's fragment.
    return false;
}

Core::String PDFDocument::getHashKey() const
{
    throwAtCodeLocation(Core::UnreacheableCodeException(u"a document has no hash key"), "PDFDocument", 327);
}

void PDFDocument::setProperty(const Drawing::DrawingProperty&) {}

} // namespace Drawing::PDF
