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
SmartPtr<PDFStructureElement> openParent(PDFLogicalStructure& root, const char16_t* call)
{
    SmartPtr<PDFStructureElement> current = root.getCurrentElement();
    if (!current)
        throwAtCodeLocation(Core::Exception(24046, Core::VariantArray{Core::String(call)}), "PDFDocument", __LINE__);
    refuseInsideMarked(current.get());
    return current;
}

void open(PDFLogicalStructure& root, const SmartPtr<PDFStructureElement>& element)
{
    element->getParent()->addKid(element);
    root.setCurrentElement(element);
}

// Opens a marked element on the current page and begins its marked-content sequence there; setText
// gives the element its text before it registers. currentIndex is the index of the current page, -1 once
// it has ended.
template <class SetText>
void openMarkedTag(PDFLogicalStructure& root, const char16_t* call, PDFTrailer* trailer, const SmartPtr<PDFPage>& currentPage,
                   int currentIndex, PDFStructureType type, int pageIndex, SetText setText)
{
    const SmartPtr<PDFStructureElement> parent = openParent(root, call);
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

PDFLogicalStructure& PDFDocument::requireTags(const char16_t* call) const
{
    // The tree is made when a tagged document starts, or when an override makes a started one tagged.
    requireStarted(call);
    if (!structTreeRoot_)
        throwAtCodeLocation(Core::Exception(24045, Core::VariantArray{Core::String(call)}), "PDFDocument", __LINE__);
    return *structTreeRoot_;
}

void PDFDocument::openTag(const char16_t* call, PDFStructureType type)
{
    PDFLogicalStructure& root = requireTags(call);
    const SmartPtr<PDFStructureElement> parent = openParent(root, call);
    open(root, makeSmart<PDFStructureElement>(trailer_.get(), parent, type, false));
}

PDFLogicalStructure& PDFDocument::requireMarkedTags(const char16_t* call) const
{
    PDFLogicalStructure& root = requireTags(call);
    // The marked content goes into the current page's content stream.
    requirePage(call);
    return root;
}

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
    PDFLogicalStructure& root = requireTags(u"tagPart");
    refuseInsideMarked(root.getCurrentElement().get());
    const SmartPtr<PDFStructureElement> part =
        makeSmart<PDFStructureElement>(trailer_.get(), root.getRootElement(), PDFStructureType::Part, false);
    if (!language.empty())
        part->setLang(language);
    else if (trailer_->isStandard8192())
        part->setLang(Core::String(u"en"));
    open(root, part);
}

void PDFDocument::tagDiv() { openTag(u"tagDiv", PDFStructureType::Div); }
void PDFDocument::tagSect() { openTag(u"tagSect", PDFStructureType::Sect); }
void PDFDocument::tagParagraph() { openTag(u"tagParagraph", PDFStructureType::P); }
void PDFDocument::tagList() { openTag(u"tagList", PDFStructureType::L); }
void PDFDocument::tagListItem() { openTag(u"tagListItem", PDFStructureType::LI); }
void PDFDocument::tagListItemLabel() { openTag(u"tagListItemLabel", PDFStructureType::Lbl); }
void PDFDocument::tagListItemBody() { openTag(u"tagListItemBody", PDFStructureType::LBody); }
void PDFDocument::tagTable() { openTag(u"tagTable", PDFStructureType::Table); }
void PDFDocument::tagTableHeader() { openTag(u"tagTableHeader", PDFStructureType::THead); }
void PDFDocument::tagTableBody() { openTag(u"tagTableBody", PDFStructureType::TBody); }
void PDFDocument::tagTableFooter() { openTag(u"tagTableFooter", PDFStructureType::TFoot); }
void PDFDocument::tagTableRow() { openTag(u"tagTableRow", PDFStructureType::TR); }
void PDFDocument::tagSpan() { openTag(u"tagSpan", PDFStructureType::Span); }

void PDFDocument::tagTableCell(bool header)
{
    openTag(u"tagTableCell", header ? PDFStructureType::TH : PDFStructureType::TD);
}

void PDFDocument::tagSpanAndMark(int pageIndex, const Core::String& language)
{
    // The language is kept even when empty; an empty one writes no /Lang.
    openMarkedTag(requireMarkedTags(u"tagSpanAndMark"), u"tagSpanAndMark", trailer_.get(), currentPage_,
                  currentPageIndex(), PDFStructureType::Span, pageIndex,
                  [&language](PDFStructureElement& span) { span.setLang(language); });
    markedContentStack_.push_back(MarkedContentKind::Tag);
}

void PDFDocument::tagFigureAndMark(int pageIndex, const Core::String& alternateText)
{
    openMarkedTag(requireMarkedTags(u"tagFigureAndMark"), u"tagFigureAndMark", trailer_.get(), currentPage_,
                  currentPageIndex(), PDFStructureType::Figure, pageIndex,
                  [&alternateText](PDFStructureElement& figure) { figure.setAlternateText(alternateText); });
    markedContentStack_.push_back(MarkedContentKind::Tag);
}

void PDFDocument::tagLinkAndMark(int pageIndex)
{
    openMarkedTag(requireMarkedTags(u"tagLinkAndMark"), u"tagLinkAndMark", trailer_.get(), currentPage_,
                  currentPageIndex(), PDFStructureType::Link, pageIndex, noText);
    markedContentStack_.push_back(MarkedContentKind::Tag);
}

void PDFDocument::tagNoteAndMark(int pageIndex)
{
    openMarkedTag(requireMarkedTags(u"tagNoteAndMark"), u"tagNoteAndMark", trailer_.get(), currentPage_,
                  currentPageIndex(), PDFStructureType::Note, pageIndex, noText);
    markedContentStack_.push_back(MarkedContentKind::Tag);
}

void PDFDocument::endTag()
{
    PDFLogicalStructure& root = requireTags(u"endTag");
    // A marked element ends with its marked content, which only endTagAndMark closes.
    const SmartPtr<PDFStructureElement> current = openParent(root, u"endTag");
    // Closing the Document element leaves no current element.
    root.setCurrentElement(current->getParent());
}

void PDFDocument::endTagAndMark()
{
    PDFLogicalStructure& root = requireMarkedTags(u"endTagAndMark");
    PDFPage& page = *currentPage_;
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
    return pageOpenHere() ? getPageCount() - 1 : -1;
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
