#pragma once

#include <cstdint>
#include <vector>

#include "document/PDFObject.h"

namespace Drawing {
class BookmarkNode;
}

namespace Drawing::PDF {

// The outline dictionary (for the invisible root) or an outline item (for every other node) of one
// bookmark node. The tree of objects is built, written and dropped while the catalog is written.
class PDFOutlineObj : public PDFObject {
public:
    // Takes the next object number. The node must outlive the object.
    PDFOutlineObj(PDFTrailer* trailer, const Drawing::BookmarkNode& node);
    ~PDFOutlineObj() override;

    // Appends this object to the parent's children (when there is a parent) and keeps the parent.
    void setParent(PDFOutlineObj* parent);
    PDFOutlineObj* getParent() const noexcept { return parent_; }
    // The siblings before and after this one, or null.
    PDFOutlineObj* getPrevious() const noexcept;
    PDFOutlineObj* getNext() const noexcept;
    const std::vector<SmartPtr<PDFOutlineObj>>& getChildren() const noexcept { return children_; }
    // All objects below this one.
    std::uint32_t countDescendants() const noexcept;

    void write(SmartPtr<PDFStream> out) override;

private:
    void writeRoot(PDFStream& out);
    void writeItem(const SmartPtr<PDFStream>& out);

    const Drawing::BookmarkNode* node_;
    std::vector<SmartPtr<PDFOutlineObj>> children_;
    // Plain: the parent owns its children, and the tree is dropped from its root.
    PDFOutlineObj* parent_ = nullptr;
    // This object's place among its parent's children.
    std::size_t index_ = 0;
};

} // namespace Drawing::PDF
