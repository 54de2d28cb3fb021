#pragma once

#include <cstdint>
#include <vector>

#include "document/PDFObject.h"
#include "drawpdf/core/String.h"

namespace Drawing::PDF {

// The standard structure types of tagged PDF (ISO 32000-1, 14.8.4), by the codes the document's tag
// calls use. The heading levels do not run in order: 13 is H1, 14 H4, 15 H, 16 H2.
enum class PDFStructureType : std::uint32_t {
    Document = 0, Part = 1, Art = 2, Sect = 3, Div = 4, BlockQuote = 5, Caption = 6, TOC = 7, TOCI = 8,
    Index = 9, NonStruct = 10, Private = 11, P = 12, H1 = 13, H4 = 14, H = 15, H2 = 16, H5 = 17, H3 = 18,
    H6 = 19, L = 20, Lbl = 21, LI = 22, LBody = 23, Table = 24, THead = 25, TBody = 26, TFoot = 27, TR = 28,
    TH = 29, TD = 30, Span = 31, Quote = 32, Note = 33, Reference = 34, BibEntry = 35, Code = 36, Link = 37,
    Annot = 38, Ruby = 39, Warichu = 40, Figure = 41, Formula = 42, Form = 43,
};

// One structure element of the logical structure tree. An element either has kids (other elements) or,
// when marked, owns one marked-content sequence on a page, which it names by its MCID and page.
class PDFStructureElement : public PDFObject {
public:
    // Takes the next object number, and then, when marked, the next marked-content id of the current
    // page. The element is not added to its parent: the caller does that with addKid.
    PDFStructureElement(PDFTrailer* trailer, SmartPtr<PDFStructureElement> parent, PDFStructureType type, bool marked);
    ~PDFStructureElement() override;

    void addKid(SmartPtr<PDFStructureElement> kid);
    // Null for the Document element.
    SmartPtr<PDFStructureElement> getParent() const;
    PDFStructureType getType() const noexcept { return type_; }
    bool isMarked() const noexcept { return marked_; }
    // -1 for an element that is not marked.
    int getMarkedContentId() const noexcept { return markedContentId_; }
    int getPageIndex() const noexcept { return pageIndex_; }
    const std::vector<SmartPtr<PDFStructureElement>>& getKids() const noexcept { return kids_; }

    void setLang(const Core::String& language) { language_ = language; }
    void setAlternateText(const Core::String& text) { alternateText_ = text; }

    // Stores the index of the page that holds the element's content; a marked element also enters the
    // parent tree under that page's object number. An index that names no page throws
    // Core::InvalidArgumentException and changes nothing.
    void setPage(int pageIndex);

    // The name written after /S; a code outside the table throws Core::UnreacheableCodeException.
    static Core::String typeName(PDFStructureType type);

    // Writes the element, then (unless it is marked) its kids, each with its subtree: parents stand in
    // the file before their kids.
    void write(SmartPtr<PDFStream> out) override;

private:
    void writeDictionary(PDFStream& out, const SmartPtr<PDFStream>& stream);

    bool marked_;
    std::vector<SmartPtr<PDFStructureElement>> kids_;
    // Not owning: the parent holds this element in its kids, so a counted pointer back would keep the
    // whole tree alive for ever. Cleared when the parent goes.
    PDFStructureElement* parent_;
    PDFStructureType type_;
    int markedContentId_ = -1;
    int pageIndex_ = -1;
    Core::String language_;
    Core::String alternateText_;
};

} // namespace Drawing::PDF
