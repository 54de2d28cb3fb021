// Outlines and optional content of a document.
#include "document/ArgumentCheck.h"
#include "document/NumberCheck.h"
#include "document/PDFCatalog.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "drawpdf/drawing/BookmarkNode.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

void PDFDocument::addOutlineTree(SmartPtr<Drawing::BookmarkNode> node)
{
    requireStarted(u"addOutlineTree");
    requireArgument(node, u"addOutlineTree", u"a bookmark node", "PDFDocumentOutlines", __LINE__);
    NumberCheck(*trailer_, u"addOutlineTree").outline(*node);
    catalog_->addOutline(std::move(node));
}

void PDFDocument::beginMarkOptionalContent(const PDFOptionalContent& layer)
{
    requirePage(u"beginMarkOptionalContent");
    // PDF/A-1 and PDF/X-1a know no optional content: the drawing stays, the layer is left out.
    if (trailer_->isPDFA() || trailer_->isPDFX()) {
        Core::Log::warning(Core::String::formatS(24020));
        return;
    }
    // The page is asked for first, so a call without a page changes nothing.
    PDFPage& page = *currentPage_;
    catalog_->addOptionalContent(layer);
    page.beginOptionalContent(layer.name);
    // Only a mark that reached the page is open on it.
    optionalContentStack_.push_back(layer);
    markedContentStack_.push_back(MarkedContentKind::Layer);
}

void PDFDocument::endMarkOptionalContent()
{
    requirePage(u"endMarkOptionalContent");
    // An EMC ends the innermost sequence: one without a layer there would end a marked tag, or
    // another page's content.
    if (markedContentStack_.empty() || markedContentStack_.back() != MarkedContentKind::Layer) {
        // Under PDF/A-1 and PDF/X-1a the begin call left the layer out with a warning of its own.
        if (trailer_->isPDFA() || trailer_->isPDFX())
            return;
        throwAtCodeLocation(Core::Exception(24106), "PDFDocument", __LINE__);
    }
    currentPage_->endMarkedContent();
    optionalContentStack_.pop_back();
    markedContentStack_.pop_back();
}

} // namespace Drawing::PDF
