#pragma once

#include <map>
#include <vector>

#include "document/PDFObject.h"
#include "interactive/PDFStructureElement.h"

namespace Drawing::PDF {

// The structure tree root of a tagged document (ISO 32000-1, 14.7.2): one Document element over the tree
// the tag calls build, the element the next tag call opens under, and the parent tree that leads from
// each page's marked content back to its elements. Nothing is written before the file tail; then the
// root writes the whole tree.
class PDFLogicalStructure : public PDFObject {
public:
    // The parent tree as a number tree (ISO 32000-1, 7.9.7), made and written with the root.
    class ParentTreeObj;

    // Takes its number, then creates the Document element, which is both root and current element.
    explicit PDFLogicalStructure(PDFTrailer* trailer);
    ~PDFLogicalStructure() override;

    SmartPtr<PDFStructureElement> getRootElement() const;
    SmartPtr<PDFStructureElement> getCurrentElement() const;
    // Null is accepted: after the Document element is closed there is no current element.
    void setCurrentElement(SmartPtr<PDFStructureElement> element);

    // Appends a marked element to the list of its page, keyed by the page's object number, which is
    // also the page's /StructParents.
    void addParentTreeEntry(int pageObjectNumber, int elementObjectNumber);
    const std::map<int, std::vector<int>>& getParentTree() const noexcept { return parentTree_; }

    // Writes the root, the element tree and the parent tree, which takes the next object number now.
    void write(SmartPtr<PDFStream> out) override;

private:
    SmartPtr<PDFStructureElement> rootElement_;
    SmartPtr<PDFStructureElement> currentElement_;
    std::map<int, std::vector<int>> parentTree_;
};

class PDFLogicalStructure::ParentTreeObj : public PDFObject {
public:
    // Reads the root's parent tree, which must outlive it.
    ParentTreeObj(PDFTrailer* trailer, const std::map<int, std::vector<int>>* parentTree);
    ~ParentTreeObj() override;

    void write(SmartPtr<PDFStream> out) override;

private:
    const std::map<int, std::vector<int>>* parentTree_;
};

} // namespace Drawing::PDF
