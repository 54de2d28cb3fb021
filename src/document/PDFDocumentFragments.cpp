// Document fragments and pattern cells recorded through render contexts.
#include "document/NumberCheck.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFXObjectContext.h"
#include "page/PDFPatternRenderContext.h"

namespace Drawing::PDF {

SmartPtr<Drawing::IOutputContext> PDFDocument::createDocumentFragment(float width, float height)
{
    // A fragment's form XObject may be written as soon as it is drawn: not before the file header.
    requireStarted(u"createDocumentFragment");
    const NumberCheck check(*trailer_, u"createDocumentFragment");
    check.value(width, u"the width");
    check.value(height, u"the height");
    SmartPtr<Drawing::IOutputContext> fragment = makeSmart<PDFXObjectContext>(&*trailer_, width, height, fragmentCounter_);
    ++fragmentCounter_;
    return fragment;
}

SmartPtr<Drawing::IOutputContext> PDFDocument::createPatternOutputContext(float width, float height)
{
    requireStarted(u"createPatternOutputContext");
    // A tile of no extent would step by zero (ISO 32000-1, 8.7.3.3: XStep and YStep must not be 0).
    const NumberCheck check(*trailer_, u"createPatternOutputContext");
    check.positive(width, u"the width");
    check.positive(height, u"the height");
    patternCellMade_ = true;
    return makeSmart<PDFPatternRenderContext>(&*trailer_, width, height);
}

} // namespace Drawing::PDF
