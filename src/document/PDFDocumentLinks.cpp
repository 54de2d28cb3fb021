// Link annotations of a document.
#include "document/ArgumentCheck.h"
#include "document/PDFStream.h"
#include "document/NumberCheck.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "interactive/PDFHyperLinkObject.h"
#include "page/PDFPage.h"
#include "platform/core/Format.h"
#include "platform/core/Messages.h"

namespace Drawing::PDF {

std::int32_t PDFDocument::getPageCount() const
{
    return trailer_->getNextPageNumber() - 1;
}

void PDFDocument::addHyperLink(SmartPtr<PDFHyperLink> link)
{
    requireOpen(u"addHyperLink");
    requireArgument(link, u"addHyperLink", u"a link", "PDFDocumentLinks", __LINE__);
    const PDFHyperLink& given = *link;
    if (trailer_->isPDFX()) {
        Core::Log::warning(Core::String::formatS(24014));
        return;
    }
    // Pages are never taken back, so a link whose page exists now is written with it; one whose page does
    // not exist yet could never be listed by it.
    if (given.page < 0 || given.page >= getPageCount()) {
        Core::Log::warning(formatPattern(Core::messageText(24108), given.page));
        return;
    }
    // The current page lists the link in its /Annots when it ends: a link for a page that has ended
    // would be listed by no page, or by one it does not belong to.
    const std::int32_t current = getPageCount() - 1;
    if (given.page != current || !pageOpenHere())
        throwAtCodeLocation(Core::Exception(24107, Core::VariantArray{std::int64_t{current}, std::int64_t{given.page}}),
                            "PDFDocumentLinks", __LINE__);
    // Checked here, while the host can still go on: at the end of the document the numbers would stop
    // the file half-written.
    const Drawing::RectF& r = given.rect;
    const NumberCheck check(*trailer_, u"addHyperLink");
    check.rect(r, u"the link's rectangle");
    check.point({r.x + r.width, r.y + r.height}, u"the link's far corner");
    if (given.uri.empty())
        check.point({given.targetX, given.targetY}, u"the link's target point");

    // The document keeps a copy: a change the host makes to its record afterwards cannot undo the checks.
    auto object = makeSmart<PDFHyperLinkObject>(trailer_.get(), makeSmart<PDFHyperLink>(given));
    hyperLinks_.push_back(object);
    currentPage_->addLink(std::move(object));
}

void PDFDocument::writeAnnotations()
{
    for (const SmartPtr<PDFHyperLinkObject>& link : hyperLinks_)
        link->write(output_);
    for (const SmartPtr<PDFObject>& annotation : annotations3D_)
        annotation->write(output_);
    for (const SmartPtr<PDFObject>& annotation : mediaAnnotations_)
        annotation->write(output_);
}

} // namespace Drawing::PDF
