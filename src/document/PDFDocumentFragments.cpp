// Document fragments and pattern cells recorded through render contexts.
#include <cmath>

#include "document/NumberCheck.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFXObjectContext.h"
#include "drawpdf/core/Exception.h"
#include "page/PDFPatternRenderContext.h"

namespace Drawing::PDF {

SmartPtr<Drawing::IOutputContext> PDFDocument::createDocumentFragment(float width, float height)
{
    // A fragment's form XObject may be written as soon as it is drawn: not before the file header.
    requireStarted(u"createDocumentFragment");
    if (!std::isfinite(width) || !std::isfinite(height))
        throwAtCodeLocation(Core::InvalidArgumentException(u"a fragment's size must be a finite number"), "PDFDocument", __LINE__);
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
    if (!(width > 0.0f) || !(height > 0.0f) || !std::isfinite(width) || !std::isfinite(height))
        throwAtCodeLocation(Core::InvalidArgumentException(u"a pattern cell's width and height must be positive"),
                            "PDFDocument", __LINE__);
    const NumberCheck check(*trailer_, u"createPatternOutputContext");
    check.value(width, u"the width");
    check.value(height, u"the height");
    patternCellMade_ = true;
    return makeSmart<PDFPatternRenderContext>(&*trailer_, width, height);
}

} // namespace Drawing::PDF
