#include "interactive/PDFStructureElement.h"

#include <array>
#include <string_view>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "interactive/PDFLogicalStructure.h"

namespace Drawing::PDF {

namespace {

// Indexed by the type code.
constexpr std::array<std::u16string_view, 44> typeNames = {
    u"Document", u"Part",    u"Art",      u"Sect",   u"Div",       u"BlockQuote", u"Caption", u"TOC",
    u"TOCI",     u"Index",   u"NonStruct", u"Private", u"P",       u"H1",         u"H4",      u"H",
    u"H2",       u"H5",      u"H3",       u"H6",     u"L",         u"Lbl",        u"LI",      u"LBody",
    u"Table",    u"THead",   u"TBody",    u"TFoot",  u"TR",        u"TH",         u"TD",      u"Span",
    u"Quote",    u"Note",    u"Reference", u"BibEntry", u"Code",   u"Link",       u"Annot",   u"Ruby",
    u"Warichu",  u"Figure",  u"Formula",  u"Form",
};

} // namespace

PDFStructureElement::PDFStructureElement(PDFTrailer* trailer, SmartPtr<PDFStructureElement> parent,
                                         PDFStructureType type, bool marked)
    : PDFObject(trailer), marked_(marked), parent_(parent.get()), type_(type)
{
    if (!trailer)
        Core::throwNullPointer();
    takeObjectNumber();
    if (marked_)
        markedContentId_ = trailer->nextMarkedContentId();
}

PDFStructureElement::~PDFStructureElement()
{
    // Torn down level by level rather than by recursion, so a deeply nested tree cannot exhaust the
    // stack. An element someone else still holds keeps its subtree, without its parent.
    std::vector<SmartPtr<PDFStructureElement>> orphans = std::move(kids_);
    while (!orphans.empty()) {
        SmartPtr<PDFStructureElement> kid = std::move(orphans.back());
        orphans.pop_back();
        kid->parent_ = nullptr;
        if (kid->getReferenceCount() == 1) {
            for (SmartPtr<PDFStructureElement>& grandKid : kid->kids_)
                orphans.push_back(std::move(grandKid));
            kid->kids_.clear();
        }
    }
}

void PDFStructureElement::addKid(SmartPtr<PDFStructureElement> kid)
{
    kids_.push_back(std::move(kid));
}

SmartPtr<PDFStructureElement> PDFStructureElement::getParent() const
{
    return SmartPtr<PDFStructureElement>(parent_);
}

void PDFStructureElement::setPage(int pageIndex)
{
    PDFTrailer& document = *trailer();
    if (!marked_) {
        pageIndex_ = pageIndex;
        return;
    }
    // A marked element names its page by reference (/Pg), so the page must exist.
    const int pageObjectNumber = document.getPageObjectNumber(pageIndex);
    if (pageObjectNumber <= 0)
        throwAtCodeLocation(Core::InvalidArgumentException(u"the page index names no page of the document"),
                            "PDFStructureElement", __LINE__);
    const SmartPtr<PDFLogicalStructure> root = document.getStructTreeRoot();
    root->addParentTreeEntry(pageObjectNumber, getObjectNumber());
    pageIndex_ = pageIndex;
}

Core::String PDFStructureElement::typeName(PDFStructureType type)
{
    const auto code = static_cast<std::uint32_t>(type);
    if (code >= typeNames.size())
        throwAtCodeLocation(Core::UnreacheableCodeException(u"unknown structure type"), "PDFLogicalStructure", 222);
    return Core::String(typeNames[code]);
}

void PDFStructureElement::write(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    // Depth-first pre-order with a stack of its own: each element before its kids, kids in list order.
    std::vector<PDFStructureElement*> pending{this};
    while (!pending.empty()) {
        PDFStructureElement* element = pending.back();
        pending.pop_back();
        element->writeDictionary(stream, out);
        if (element->marked_)
            continue;
        for (auto kid = element->kids_.rbegin(); kid != element->kids_.rend(); ++kid)
            pending.push_back(kid->get());
    }
}

void PDFStructureElement::writeDictionary(PDFStream& out, const SmartPtr<PDFStream>& stream)
{
    PDFTrailer& document = *trailer();
    writeObjectHeader(out);
    beginDictionary(out);
    out.write(std::string_view("/Type /StructElem\n"));
    out.writeFormatted("/S /{0}\n", typeName(type_));
    // Texts go through the string writer, so any character survives and encryption covers them.
    if (!alternateText_.empty()) {
        out.write(std::string_view("/ActualText"));
        writeLiteralString(stream, alternateText_);
        out.write(std::string_view("\n/Alt"));
        writeLiteralString(stream, alternateText_);
        out.write(std::string_view("\n"));
    }
    if (!language_.empty()) {
        out.write(std::string_view("/Lang"));
        writeLiteralString(stream, language_);
        out.write(std::string_view("\n"));
    }
    if (parent_)
        out.writeFormatted("/P {0} 0 R\n", parent_->getObjectNumber());
    else
        out.writeFormatted("/P {0} 0 R\n", document.getStructTreeRoot()->getObjectNumber());
    if (marked_) {
        out.writeFormatted("/K {0}\n", markedContentId_);
        // Only an element that setPage tied to a page can name it.
        if (const int page = document.getPageObjectNumber(pageIndex_); page > 0)
            out.writeFormatted("/Pg {0} 0 R\n", page);
    } else {
        out.write(std::string_view("/K [ "));
        for (const SmartPtr<PDFStructureElement>& kid : kids_)
            out.writeFormatted("{0} 0 R ", kid->getObjectNumber());
        out.write(std::string_view(" ]\n"));
    }
    endDictionary(out);
    writeObjectFooter(out);
}

} // namespace Drawing::PDF
