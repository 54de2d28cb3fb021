#include "drawpdf/PDFRenderContextBase.h"

#include <unordered_set>
#include <vector>

#include "document/ArgumentCheck.h"
#include "document/NumberCheck.h"
#include "document/PDFTrailer.h"

#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/PatternBrush.h"
#include "drawpdf/drawing/Stroke.h"
#include "page/PDFGraphicsState.h"
#include "page/PDFPage.h"
#include "page/PDFPatternRenderContext.h"

namespace Drawing::PDF {

namespace {

// A cell that held its own brush would also keep itself alive through it.
[[noreturn]] void refuseOwnPattern()
{
    throwAtCodeLocation(Core::InvalidArgumentException(u"a pattern cell cannot be painted with its own pattern"),
                        "PDFRenderContextBase", __LINE__);
}

} // namespace

PDFRenderContextBase::PDFRenderContextBase(PDFTrailer* trailer) : trailer_(trailer), life_(trailer->getLife()) {}

PDFRenderContextBase::PDFRenderContextBase(const PDFRenderContextBase& other) = default;
PDFRenderContextBase& PDFRenderContextBase::operator=(const PDFRenderContextBase& other) = default;
PDFRenderContextBase::~PDFRenderContextBase() = default;

void PDFRenderContextBase::setPage(SmartPtr<PDFPage> page)
{
    page_ = std::move(page);
}

void PDFRenderContextBase::requireDocument(const char16_t* call) const
{
    if (!life_ || !life_->alive)
        throwAtCodeLocation(Core::Exception(24042, Core::VariantArray{Core::String(call)}), "PDFRenderContextBase",
                            __LINE__);
}

namespace {

// The cell the brush paints with, when it is a pattern brush.
const PDFRenderContextBase* cellOf(const Drawing::Brush* brush)
{
    const auto* pattern = dynamic_cast<const Drawing::PatternBrush*>(brush);
    return pattern ? dynamic_cast<const PDFRenderContextBase*>(pattern->getPatternRenderContext().get()) : nullptr;
}

} // namespace

void PDFRenderContextBase::requireLiveCell(const Drawing::Brush* brush, const PDFTrailer* document, const char16_t* call)
{
    // Refused here rather than by the next drawing call, which would find no pattern it could write.
    const auto* pattern = dynamic_cast<const Drawing::PatternBrush*>(brush);
    if (!pattern)
        return;
    requireArgument(pattern->getPatternRenderContext(), call, u"a pattern brush with a context", "PDFRenderContextBase",
                    __LINE__);
    const auto* cell = dynamic_cast<const PDFPatternRenderContext*>(pattern->getPatternRenderContext().get());
    if (!cell)
        throwAtCodeLocation(Core::InvalidArgumentException(24056, {Core::String(call)}), "PDFRenderContextBase", __LINE__);
    // A destroyed document's address may be taken by another one: liveness is asked first.
    cell->requireDocument(call);
    if (cell->getTrailer() != document)
        throwAtCodeLocation(Core::InvalidArgumentException(24056, {Core::String(call)}), "PDFRenderContextBase", __LINE__);
}

bool PDFRenderContextBase::isOwnPattern(const Drawing::Brush* brush) const
{
    // Walks the cells that the brush's cell paints with, through their fill and stroke.
    std::vector<const PDFRenderContextBase*> pending;
    std::unordered_set<const PDFPage*> seen;
    if (const PDFRenderContextBase* cell = cellOf(brush))
        pending.push_back(cell);
    while (!pending.empty()) {
        const PDFRenderContextBase* cell = pending.back();
        pending.pop_back();
        if (cell->page_ == page_)
            return true;
        if (!cell->page_ || !seen.insert(cell->page_.get()).second)
            continue;
        const PDFGraphicsState& state = *cell->page_->getGraphicsState();
        if (const PDFRenderContextBase* next = cellOf(state.getFill().get()))
            pending.push_back(next);
        if (state.getStroke()) {
            if (const PDFRenderContextBase* next = cellOf(state.getStroke()->getBrush().get()))
                pending.push_back(next);
        }
    }
    return false;
}

void PDFRenderContextBase::setStroke(SmartPtr<Drawing::Stroke> stroke)
{
    requireDocument(u"setStroke");
    if (stroke) {
        NumberCheck(*trailer_, u"setStroke").stroke(*stroke);
        requireLiveCell(stroke->getBrush().get(), trailer_, u"setStroke");
        if (isOwnPattern(stroke->getBrush().get()))
            refuseOwnPattern();
    }
    page_->setStroke(std::move(stroke));
}

void PDFRenderContextBase::setFill(SmartPtr<Drawing::Brush> brush)
{
    requireDocument(u"setFill");
    if (brush)
        NumberCheck(*trailer_, u"setFill").brush(*brush);
    requireLiveCell(brush.get(), trailer_, u"setFill");
    if (isOwnPattern(brush.get()))
        refuseOwnPattern();
    page_->setFill(std::move(brush));
}

void PDFRenderContextBase::setClip(const Drawing::PathList& paths)
{
    requireDocument(u"setClip");
    NumberCheck(*trailer_, u"setClip").clip(paths);
    page_->setClip(paths);
}

void PDFRenderContextBase::setTransform(const Drawing::Matrix& matrix)
{
    requireDocument(u"setTransform");
    NumberCheck(*trailer_, u"setTransform").matrix(matrix, u"the matrix");
    page_->setTransform(matrix);
}

void PDFRenderContextBase::setFont(SmartPtr<Drawing::Font> font)
{
    requireDocument(u"setFont");
    page_->setFont(std::move(font));
}

void PDFRenderContextBase::drawLine(float x1, float y1, float x2, float y2)
{
    requireDocument(u"drawLine");
    NumberCheck(*trailer_, u"drawLine").line(x1, y1, x2, y2);
    page_->drawLine(x1, y1, x2, y2);
}

void PDFRenderContextBase::drawRectangle(float x, float y, float width, float height, float, float)
{
    requireDocument(u"drawRectangle");
    NumberCheck(*trailer_, u"drawRectangle").rect({x, y, width, height}, u"the rectangle");
    page_->drawRectangle(x, y, width, height, 0.0f, 0.0f);
}

void PDFRenderContextBase::drawEllipse(float centerX, float centerY, float radiusX, float radiusY)
{
    requireDocument(u"drawEllipse");
    NumberCheck(*trailer_, u"drawEllipse").ellipse(centerX, centerY, radiusX, radiusY);
    page_->drawEllipse(centerX, centerY, radiusX, radiusY);
}

void PDFRenderContextBase::drawPath(SmartPtr<Drawing::Path> path)
{
    requireDocument(u"drawPath");
    if (path)
        NumberCheck(*trailer_, u"drawPath").path(*path, u"a path point");
    page_->drawPath(path);
}

void PDFRenderContextBase::drawText(const Core::String& text, int options, float x, float y, float characterSpacing,
                                    bool rightToLeft)
{
    requireDocument(u"drawText");
    NumberCheck(*trailer_, u"drawText").textPosition(x, y, characterSpacing);
    page_->drawText(text, options, x, y, characterSpacing, rightToLeft);
}

void PDFRenderContextBase::drawImage(SmartPtr<Drawing::Image> image, float x, float y, float width, float height, int variant)
{
    requireDocument(u"drawImage");
    requireArgument(image, u"drawImage", u"an image", "PDFRenderContextBase", __LINE__);
    NumberCheck(*trailer_, u"drawImage").point({x, y}, u"the image's position");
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
    requireDocument(u"drawDocumentFragment");
    if (const auto* part = dynamic_cast<const PDFRenderContextBase*>(fragment.get()))
        part->requireDocument(u"drawDocumentFragment");
    page_->drawDocumentFragment(fragment);
}

bool PDFRenderContextBase::isFragmentOf(SmartPtr<Drawing::IOutputContext> other) const
{
    // The document itself, not its file identifier: two documents made in the same instant may share one.
    const auto* document = dynamic_cast<const PDFDocument*>(other.get());
    return life_->alive && document && document->trailer_.get() == trailer_;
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
    requireDocument(u"getResourceManager");
    // The document's font manager serves its fragments too.
    return trailer_->getResourceManager();
}

void PDFRenderContextBase::setProperty(const Drawing::DrawingProperty&) {}

} // namespace Drawing::PDF
