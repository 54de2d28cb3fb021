// Optional content on pages.
#include "document/PDFTrailer.h"
#include "drawpdf/core/Log.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

void PDFPage::beginOptionalContent(const Core::String& layerName)
{
    // PDF/A-1 and PDF/X-1a (PDF 1.4 and 1.3) know no optional content.
    if (document().isPDFA() || document().isPDFX()) {
        Core::Log::warning(Core::String::formatS(24020));
        return;
    }
    // Looked up first: an unknown layer throws before the page lists anything.
    const Core::String name = document().getOptionalContentName(layerName);
    getResources()->addOptionalContent(layerName);
    beginBlock();
    emit("/OC /{0} BDC\n", name);
    commitBlock();
}

} // namespace Drawing::PDF
