#include "interactive/PDFLogicalStructure.h"

#include <string_view>

#include "document/PDFStream.h"
#include "drawpdf/core/Exception.h"

namespace Drawing::PDF {

PDFLogicalStructure::PDFLogicalStructure(PDFTrailer* trailer) : PDFObject(trailer)
{
    if (!trailer)
        Core::throwNullPointer();
    takeObjectNumber();
    rootElement_ = makeSmart<PDFStructureElement>(trailer, nullptr, PDFStructureType::Document, false);
    currentElement_ = rootElement_;
}

PDFLogicalStructure::~PDFLogicalStructure() = default;

SmartPtr<PDFStructureElement> PDFLogicalStructure::getRootElement() const
{
    return rootElement_;
}

SmartPtr<PDFStructureElement> PDFLogicalStructure::getCurrentElement() const
{
    return currentElement_;
}

void PDFLogicalStructure::setCurrentElement(SmartPtr<PDFStructureElement> element)
{
    currentElement_ = std::move(element);
}

void PDFLogicalStructure::addParentTreeEntry(int pageObjectNumber, int elementObjectNumber)
{
    parentTree_[pageObjectNumber].push_back(elementObjectNumber);
}

void PDFLogicalStructure::write(SmartPtr<PDFStream> out)
{
    const int rootElement = rootElement_->getObjectNumber();
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /StructTreeRoot\n"));
    out->writeFormatted("/K [ {0} 0 R]\n", rootElement);
    ParentTreeObj parentTree(trailer(), &parentTree_);
    out->writeFormatted("/ParentTree {0} 0 R\n", parentTree.getObjectNumber());
    endDictionary(*out);
    writeObjectFooter(*out);
    rootElement_->write(out);
    parentTree.write(out);
}

PDFLogicalStructure::ParentTreeObj::ParentTreeObj(PDFTrailer* trailer, const std::map<int, std::vector<int>>* parentTree)
    : PDFObject(trailer), parentTree_(parentTree)
{
    takeObjectNumber();
}

PDFLogicalStructure::ParentTreeObj::~ParentTreeObj() = default;

void PDFLogicalStructure::ParentTreeObj::write(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    writeObjectHeader(stream);
    beginDictionary(stream);
    // Keys ascend, as a number tree requires; each value lists a page's elements by MCID, since the
    // MCIDs of a page are handed out in the order its elements register.
    stream.write(std::string_view("/Nums[ "));
    for (const auto& [page, elements] : *parentTree_) {
        if (elements.empty())
            continue;
        stream.writeFormatted("{0} [ ", page);
        for (const int element : elements)
            stream.writeFormatted("{0} 0 R ", element);
        stream.write(std::string_view("]"));
    }
    stream.write(std::string_view(" ]\n"));
    endDictionary(stream);
    writeObjectFooter(stream);
}

} // namespace Drawing::PDF
