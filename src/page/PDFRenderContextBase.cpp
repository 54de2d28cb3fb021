#include "drawpdf/PDFRenderContextBase.h"

#include "document/NumberCheck.h"
#include "document/PDFTrailer.h"

#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/PatternBrush.h"
#include "drawpdf/drawing/Stroke.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

namespace {

// A cell that held its own brush would also keep itself alive through it.
[[noreturn]] void refuseOwnPattern()
{
    throwAtCodeLocation(Core::InvalidArgumentException(u"a pattern cell cannot be painted with its own pattern"),
                        "PDFRenderContextBase", __LINE__);
}

} // namespace

PDFRenderContextBase::PDFRenderContextBase(PDFTrailer* trailer) : trailer_(trailer) {}

PDFRenderContextBase::PDFRenderContextBase(const PDFRenderContextBase& other) = default;
PDFRenderContextBase& PDFRenderContextBase::operator=(const PDFRenderContextBase& other) = default;
PDFRenderContextBase::~PDFRenderContextBase() = default;

void PDFRenderContextBase::setPage(SmartPtr<PDFPage> page)
{
    page_ = std::move(page);
}

bool PDFRenderContextBase::isOwnPattern(const Drawing::Brush* brush) const
{
    const auto* pattern = dynamic_cast<const Drawing::PatternBrush*>(brush);
    const auto* cell = pattern ? dynamic_cast<const PDFRenderContextBase*>(pattern->getPatternRenderContext().get()) : nullptr;
    return cell && cell->page_ == page_;
}

void PDFRenderContextBase::setStroke(SmartPtr<Drawing::Stroke> stroke)
{
    if (stroke && isOwnPattern(stroke->getBrush().get()))
        refuseOwnPattern();
    page_->setStroke(std::move(stroke));
}

void PDFRenderContextBase::setFill(SmartPtr<Drawing::Brush> brush)
{
    if (isOwnPattern(brush.get()))
        refuseOwnPattern();
    page_->setFill(std::move(brush));
}
void PDFRenderContextBase::setClip(const Drawing::PathList& paths)
{
    NumberCheck(*trailer_, u"setClip").clip(paths);
    page_->setClip(paths);
}
void PDFRenderContextBase::setTransform(const Drawing::Matrix& matrix) { page_->setTransform(matrix); }
void PDFRenderContextBase::setFont(SmartPtr<Drawing::Font> font) { page_->setFont(std::move(font)); }

void PDFRenderContextBase::drawLine(float x1, float y1, float x2, float y2) { page_->drawLine(x1, y1, x2, y2); }

void PDFRenderContextBase::drawRectangle(float x, float y, float width, float height, float, float)
{
    page_->drawRectangle(x, y, width, height, 0.0f, 0.0f);
}

void PDFRenderContextBase::drawEllipse(float centerX, float centerY, float radiusX, float radiusY)
{
    page_->drawEllipse(centerX, centerY, radiusX, radiusY);
}

void PDFRenderContextBase::drawPath(SmartPtr<Drawing::Path> path) { page_->drawPath(path); }

void PDFRenderContextBase::drawText(const Core::String& text, int options, float x, float y, float characterSpacing,
                                    bool rightToLeft)
{
    page_->drawText(text, options, x, y, characterSpacing, rightToLeft);
}

void PDFRenderContextBase::drawImage(SmartPtr<Drawing::Image> image, float x, float y, float width, float height, int variant)
{
    page_->drawImage(image, x, y, width, height, variant);
}

void PDFRenderContextBase::draw3DObject(SmartPtr<Drawing::Object3D>, float, float, float, float) {}
void PDFRenderContextBase::drawMediaObject(SmartPtr<Drawing::MediaObject>, float, float, float, float) {}

SmartPtr<Drawing::IOutputContext> PDFRenderContextBase::createDocumentFragment(float, float)
{
    throwAtCodeLocation(Core::UnreacheableCodeException(u"fragments are made by the document, not by a fragment"),
                        "PDFRenderContextBase", 104);
}

void PDFRenderContextBase::drawDocumentFragment(SmartPtr<Drawing::IOutputContext> fragment)
{
    page_->drawDocumentFragment(fragment);
}

bool PDFRenderContextBase::isFragmentOf(SmartPtr<Drawing::IOutputContext> other) const
{
    // The document itself, not its file identifier: two documents made in the same instant may share one.
    const auto* document = dynamic_cast<const PDFDocument*>(other.get());
    return document && document->trailer_.get() == trailer_;
}

Core::String PDFRenderContextBase::getHashKey() const
{
    throwAtCodeLocation(Core::UnreacheableCodeException(u"only a fragment context has a hash key"), "PDFRenderContextBase", 123);
}

SmartPtr<Drawing::IOutputContext> PDFRenderContextBase::createPatternOutputContext(float, float)
{
    throwAtCodeLocation(Core::UnreacheableCodeException(u"patterns are made by the document, not by a fragment"),
                        "PDFRenderContextBase", 128);
}

SmartPtr<Drawing::ResourceManager> PDFRenderContextBase::getResourceManager() const
{
    // The document's font manager serves its fragments too.
    return trailer_->getResourceManager();
}

void PDFRenderContextBase::setProperty(const Drawing::DrawingProperty&) {}

} // namespace Drawing::PDF
