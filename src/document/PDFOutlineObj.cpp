#include "document/PDFOutlineObj.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/drawing/BookmarkNode.h"

namespace Drawing::PDF {

PDFOutlineObj::PDFOutlineObj(PDFTrailer* trailer, const Drawing::BookmarkNode& node) : PDFObject(trailer), node_(&node)
{
    takeObjectNumber();
}

PDFOutlineObj::~PDFOutlineObj() = default;

void PDFOutlineObj::setParent(PDFOutlineObj* parent)
{
    parent_ = parent;
    if (parent) {
        index_ = parent->children_.size();
        parent->children_.push_back(SmartPtr<PDFOutlineObj>(this));
    }
}

PDFOutlineObj* PDFOutlineObj::getPrevious() const noexcept
{
    return parent_ && index_ > 0 ? parent_->children_[index_ - 1].get() : nullptr;
}

PDFOutlineObj* PDFOutlineObj::getNext() const noexcept
{
    return parent_ && index_ + 1 < parent_->children_.size() ? parent_->children_[index_ + 1].get() : nullptr;
}

std::uint32_t PDFOutlineObj::countDescendants() const noexcept
{
    std::uint32_t count = 0;
    for (const SmartPtr<PDFOutlineObj>& child : children_)
        count += 1 + child->countDescendants();
    return count;
}

void PDFOutlineObj::write(SmartPtr<PDFStream> out)
{
    if (parent_)
        writeItem(out);
    else
        writeRoot(*out);
}

void PDFOutlineObj::writeRoot(PDFStream& out)
{
    if (children_.empty())
        return;
    writeObjectHeader(out);
    beginDictionary(out);
    out.write(std::string_view("/Type/Outlines\n"));
    out.writeFormatted("/First {0} 0 R\n", children_.front()->getObjectNumber());
    out.writeFormatted("/Last {0} 0 R\n", children_.back()->getObjectNumber());
    out.writeFormatted("/Count {0}\n", countDescendants());
    endDictionary(out);
    writeObjectFooter(out);
}

void PDFOutlineObj::writeItem(const SmartPtr<PDFStream>& out)
{
    const PDFTrailer& document = *trailer();
    writeObjectHeader(*out);
    beginDictionary(*out);
    writeStringEntry(out, "Title", node_->getTitle(), UTF16BE);
    out->writeFormatted("/Parent {0} 0 R\n", parent_->getObjectNumber());
    if (!children_.empty()) {
        out->writeFormatted("/First {0} 0 R\n", children_.front()->getObjectNumber());
        out->writeFormatted("/Last {0} 0 R\n", children_.back()->getObjectNumber());
    }
    if (const PDFOutlineObj* previous = getPrevious())
        out->writeFormatted("/Prev {0} 0 R\n", previous->getObjectNumber());
    if (const PDFOutlineObj* next = getNext())
        out->writeFormatted("/Next {0} 0 R\n", next->getObjectNumber());
    if (!children_.empty()) {
        // A negative count keeps the item closed when the outline opens (ISO 32000-1, 12.3.3).
        const auto count = static_cast<std::int64_t>(countDescendants());
        out->writeFormatted("/Count {0}\n", node_->isCollapsed() ? -count : count);
    }
    out->writeFormatted("/F {0}", node_->getStyle());
    if (const SmartPtr<Drawing::RGBColor> color = node_->getColor()) {
        constexpr double scale = 0.00390625;
        out->writeFormatted("/C [{0.#} {1.#} {2.#}]", color->getR() * scale, color->getG() * scale, color->getB() * scale);
    }
    // A node whose page does not exist jumps nowhere rather than to object 0.
    const int page = document.getPageObjectNumber(node_->getPage());
    if (page > 0) {
        const float top = document.getPageSize(node_->getPage()).height - node_->getY();
        out->writeFormatted("/Dest [{0} 0 R /XYZ {1} {2} 0]\n", page, node_->getX(), top);
    } else {
        out->write(std::string_view("\n"));
    }
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
