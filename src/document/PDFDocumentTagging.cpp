// Tagging members of a document: they build the logical structure tree and mark the content it covers.
#include "document/PDFCatalog.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "interactive/PDFLogicalStructure.h"
#include "page/PDFPage.h"

namespace Drawing::PDF {

namespace {

// Everything a tag call needs is checked before its element is made, since the element takes an object
// number that must then be written: a call that fails leaves no trace.

void refuseInsideMarked(const PDFStructureElement* current)
{
    // A marked element's only kid is its marked-content sequence: an element opened inside it would
    // never reach the file.
    if (current && current->isMarked())
        throwAtCodeLocation(Core::Exception(24102), "PDFDocument", __LINE__);
}

// The element the next tag call opens under.
SmartPtr<PDFStructureElement> openParent(PDFLogicalStructure& root)
{
    SmartPtr<PDFStructureElement> current = root.getCurrentElement();
    if (!current)
        Core::throwNullPointer();
    refuseInsideMarked(current.get());
    return current;
}

void open(PDFLogicalStructure& root, const SmartPtr<PDFStructureElement>& element)
{
    element->getParent()->addKid(element);
    root.setCurrentElement(element);
}

void openTag(const SmartPtr<PDFLogicalStructure>& structTreeRoot, PDFTrailer* trailer, PDFStructureType type)
{
    PDFLogicalStructure& root = *structTreeRoot;
    const SmartPtr<PDFStructureElement> parent = openParent(root);
    open(root, makeSmart<PDFStructureElement>(trailer, parent, type, false));
}

// Opens a marked element on the current page and begins its marked-content sequence there; setText
// gives the element its text before it registers. currentIndex is the index of the current page, -1 once
// it has ended.
template <class SetText>
void openMarkedTag(const SmartPtr<PDFLogicalStructure>& structTreeRoot, PDFTrailer* trailer, const SmartPtr<PDFPage>& currentPage,
                   int currentIndex, PDFStructureType type, int pageIndex, SetText setText)
{
    PDFLogicalStructure& root = *structTreeRoot;
    const SmartPtr<PDFStructureElement> parent = openParent(root);
    PDFPage& page = *currentPage;
    // The marked content goes to the current page, and the MCID counts on it: an element registered
    // under another page would share its MCID with one of that page's own.
    if (pageIndex != currentIndex)
        throwAtCodeLocation(Core::Exception(24103, Core::VariantArray{std::int64_t{currentIndex}, std::int64_t{pageIndex}}),
                            "PDFDocument", __LINE__);
    const SmartPtr<PDFStructureElement> element = makeSmart<PDFStructureElement>(trailer, parent, type, true);
    setText(*element);
    element->setPage(pageIndex);
    open(root, element);
    page.beginMarkedContent(PDFStructureElement::typeName(type), element->getMarkedContentId());
}

void noText(PDFStructureElement&) {}

} // namespace

void PDFDocument::ensureStructTreeRoot()
{
    // The catalog is asked for first, so a call before startDocument takes no number.
    PDFCatalog& catalog = *catalog_;
    if (structTreeRoot_)
        return;
    structTreeRoot_ = makeSmart<PDFLogicalStructure>(trailer_.get());
    trailer_->setStructTreeRoot(structTreeRoot_);
    catalog.setStructTreeRoot(structTreeRoot_);
}

void PDFDocument::tagPart(const Core::String& language)
{
    PDFLogicalStructure& root = *structTreeRoot_;
    refuseInsideMarked(root.getCurrentElement().get());
    const SmartPtr<PDFStructureElement> part =
        makeSmart<PDFStructureElement>(trailer_.get(), root.getRootElement(), PDFStructureType::Part, false);
    if (!language.empty())
        part->setLang(language);
    else if (trailer_->isStandard8192())
        part->setLang(Core::String(u"en"));
    open(root, part);
}

void PDFDocument::tagDiv() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::Div); }
void PDFDocument::tagSect() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::Sect); }
void PDFDocument::tagParagraph() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::P); }
void PDFDocument::tagList() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::L); }
void PDFDocument::tagListItem() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::LI); }
void PDFDocument::tagListItemLabel() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::Lbl); }
void PDFDocument::tagListItemBody() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::LBody); }
void PDFDocument::tagTable() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::Table); }
void PDFDocument::tagTableHeader() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::THead); }
void PDFDocument::tagTableBody() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::TBody); }
void PDFDocument::tagTableFooter() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::TFoot); }
void PDFDocument::tagTableRow() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::TR); }
void PDFDocument::tagSpan() { openTag(structTreeRoot_, trailer_.get(), PDFStructureType::Span); }

void PDFDocument::tagTableCell(bool header)
{
    openTag(structTreeRoot_, trailer_.get(), header ? PDFStructureType::TH : PDFStructureType::TD);
}

void PDFDocument::tagSpanAndMark(int pageIndex, const Core::String& language)
{
    // The language is kept even when empty; an empty one writes no /Lang.
    openMarkedTag(structTreeRoot_, trailer_.get(), currentPage_, currentPageIndex(), PDFStructureType::Span, pageIndex,
                  [&language](PDFStructureElement& span) { span.setLang(language); });
    markedContentStack_.push_back(MarkedContentKind::Tag);
}

void PDFDocument::tagFigureAndMark(int pageIndex, const Core::String& alternateText)
{
    openMarkedTag(structTreeRoot_, trailer_.get(), currentPage_, currentPageIndex(), PDFStructureType::Figure, pageIndex,
                  [&alternateText](PDFStructureElement& figure) { figure.setAlternateText(alternateText); });
    markedContentStack_.push_back(MarkedContentKind::Tag);
}

void PDFDocument::tagLinkAndMark(int pageIndex)
{
    openMarkedTag(structTreeRoot_, trailer_.get(), currentPage_, currentPageIndex(), PDFStructureType::Link, pageIndex, noText);
    markedContentStack_.push_back(MarkedContentKind::Tag);
}

void PDFDocument::tagNoteAndMark(int pageIndex)
{
    openMarkedTag(structTreeRoot_, trailer_.get(), currentPage_, currentPageIndex(), PDFStructureType::Note, pageIndex, noText);
    markedContentStack_.push_back(MarkedContentKind::Tag);
}

void PDFDocument::endTag()
{
    PDFLogicalStructure& root = *structTreeRoot_;
    const SmartPtr<PDFStructureElement> current = root.getCurrentElement();
    // A marked element ends with its marked content, which only endTagAndMark closes.
    refuseInsideMarked(current.get());
    // Closing the Document element leaves no current element.
    root.setCurrentElement(current->getParent());
}

void PDFDocument::endTagAndMark()
{
    // The page is asked for first, so a call without one closes nothing.
    PDFPage& page = *currentPage_;
    PDFLogicalStructure& root = *structTreeRoot_;
    const SmartPtr<PDFStructureElement> current = root.getCurrentElement();
    // The EMC ends the innermost sequence of this page: it must be the current element's own. A tag
    // that a page ended has been closed with it.
    if (markedContentStack_.empty() || markedContentStack_.back() != MarkedContentKind::Tag || !current ||
        !current->isMarked())
        throwAtCodeLocation(Core::Exception(24105), "PDFDocument", __LINE__);
    root.setCurrentElement(current->getParent());
    page.endMarkedContent();
    markedContentStack_.pop_back();
}

std::int32_t PDFDocument::currentPageIndex() const
{
    return currentPage_ && !currentPageWritten_ ? getPageCount() - 1 : -1;
}

bool PDFDocument::isTagged() const
{
    return trailer_->isTaggingRequired();
}

bool PDFDocument::canTagTablesWithoutHeaders() const
{
    return !trailer_->isStandard8192() && isTagged();
}

} // namespace Drawing::PDF
