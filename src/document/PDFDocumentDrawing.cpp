// The drawing half of PDFDocument: every call goes to the current page.
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

void PDFDocument::setStroke(SmartPtr<Drawing::Stroke> stroke) { currentPage_->setStroke(std::move(stroke)); }
void PDFDocument::setFill(SmartPtr<Drawing::Brush> brush) { currentPage_->setFill(std::move(brush)); }
void PDFDocument::setClip(const Drawing::PathList& paths) { currentPage_->setClip(paths); }
void PDFDocument::setFont(SmartPtr<Drawing::Font> font) { currentPage_->setFont(std::move(font)); }
void PDFDocument::setPageBleedBox(const Drawing::RectF& box) { currentPage_->setBleedBox(box); }
void PDFDocument::setPageTrimBox(const Drawing::RectF& box) { currentPage_->setTrimBox(box); }

void PDFDocument::setTransform(const Drawing::Matrix& matrix)
{
    // The host lays out from the top left with y growing downwards; PDF's origin is the bottom left.
    const float height = currentPage_->getSize().height;
    Drawing::Matrix product = matrix;
    product.multiply(Drawing::Matrix(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, height), Drawing::Matrix::MatrixOrder::Append);
    currentPage_->setTransform(product);
}

void PDFDocument::drawLine(float x1, float y1, float x2, float y2) { currentPage_->drawLine(x1, y1, x2, y2); }

void PDFDocument::drawRectangle(float x, float y, float width, float height, float radiusX, float radiusY)
{
    currentPage_->drawRectangle(x, y, width, height, radiusX, radiusY);
}

void PDFDocument::drawEllipse(float centerX, float centerY, float radiusX, float radiusY)
{
    currentPage_->drawEllipse(centerX, centerY, radiusX, radiusY);
}

void PDFDocument::drawPath(SmartPtr<Drawing::Path> path) { currentPage_->drawPath(path); }

void PDFDocument::drawText(const Core::String& text, int options, float x, float y, float characterSpacing, bool rightToLeft)
{
    currentPage_->drawText(text, options, x, y, characterSpacing, rightToLeft);
}

void PDFDocument::drawImage(SmartPtr<Drawing::Image> image, float x, float y, float width, float height, int mode)
{
    currentPage_->drawImage(image, x, y, width, height, mode);
}

void PDFDocument::drawDocumentFragment(SmartPtr<Drawing::IOutputContext> fragment)
{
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
