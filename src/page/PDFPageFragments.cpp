// Document fragments and tiling patterns on pages.
#include "document/PDFResource.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFXObjectContext.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/PatternBrush.h"
#include "page/PDFPage.h"
#include "page/PDFPatternRenderContext.h"
#include "page/PDFPatternResource.h"
#include "page/PDFXObject.h"
#include "platform/core/Format.h"

namespace Drawing::PDF {

namespace {

// The registry entry of a placed fragment: the form keeps its own name and takes its number when it is
// first placed.
class FormXObjectEntry final : public PDFResource {
public:
    FormXObjectEntry(PDFTrailer* trailer, SmartPtr<PDFXObject> form) : PDFResource(trailer), form_(std::move(form))
    {
        form_->place();
        setObjectNumber(form_->getObjectNumber());
        setName(form_->getName());
    }

    Core::String getKey() const override { return form_->getName(); }
    void write(SmartPtr<PDFStream> out) override { form_->write(std::move(out)); }

private:
    SmartPtr<PDFXObject> form_;
};

[[noreturn]] void refuse(const char16_t* what, int line)
{
    throwAtCodeLocation(Core::InvalidArgumentException(what), "PDFPage", line);
}

// Registers the form on its first placement. Copies of a document share its registry but count their
// fragments apart, so a name may already belong to another form: the later one then takes a free name.
void registerForm(PDFTrailer& registry, const SmartPtr<PDFXObject>& form)
{
    if (form->isPlaced())
        return;
    const Core::String name = form->getName();
    for (int suffix = 1; registry.hasXObject(form->getName()); ++suffix)
        form->rename(formatPattern("{0}_{1}", name, suffix));
    registry.addXObject(makeSmart<FormXObjectEntry>(&registry, form));
}

} // namespace

void PDFPage::drawDocumentFragment(const SmartPtr<Drawing::IOutputContext>& fragment)
{
    // Documents, pattern cells and other contexts record no form: they are not drawn.
    const auto* context = dynamic_cast<const PDFXObjectContext*>(fragment.get());
    if (!context)
        return;
    const SmartPtr<PDFXObject> form = context->getXObject();
    // Its resources live in its own document's registries and under that document's object numbers.
    if (form->getDocument() != trailer())
        refuse(u"a fragment of another document cannot be drawn here", __LINE__);
    auto* host = dynamic_cast<PDFFragmentPage*>(this);
    if (host)
        host->checkPart(*form);

    openBlock();
    PDFTrailer& registry = document();
    registerForm(registry, form);
    if (host)
        host->addPart(*form);
    resources_->addXObject(form->getName());
    emit("/{0} Do\n", registry.getXObject(form->getName())->getName());
    emit("Q\n");
    commitBlock();
}

void PDFPage::writePatternBrush(const SmartPtr<Drawing::Brush>& brush, bool fill)
{
    const SmartPtr<Drawing::PatternBrush> pattern = brush.cast<Drawing::PatternBrush>();
    if (!pattern->getPatternRenderContext())
        Core::throwNullPointer();
    const auto* context = dynamic_cast<const PDFPatternRenderContext*>(pattern->getPatternRenderContext().get());
    if (!context)
        refuse(u"a pattern brush paints with a pattern context made by the document", __LINE__);
    const SmartPtr<PDFPatternFragment> cell = context->getCell();
    if (cell->getDocument() != trailer())
        refuse(u"a pattern of another document cannot be used here", __LINE__);
    auto* host = dynamic_cast<PDFFragmentPage*>(this);
    if (host)
        host->checkPart(*cell);

    PDFTrailer& registry = document();
    const Drawing::Matrix& pending = graphicsState_->getMatrix();
    const Core::String key = PDFPatternResource::makeKey(pattern->getHashKey(), pending);
    if (!registry.hasPatternKey(key))
        registry.addPattern(makeSmart<PDFPatternResource>(&registry, pattern, pending));
    if (host)
        host->addPart(*cell);
    const SmartPtr<PDFResource> resource = registry.getPattern(key);
    resources_->addPattern(resource->getKey());
    emit(fill ? "/Pattern cs\n/{0} scn\n" : "/Pattern CS\n/{0} SCN\n", resource->getName());
}

} // namespace Drawing::PDF
