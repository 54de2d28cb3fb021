#include "drawpdf/drawing/BookmarkNode.h"

#include <algorithm>
#include <cmath>

#include "drawpdf/core/Exception.h"

namespace Drawing {

namespace {

// The point becomes numbers of the file, which has no text for NaN or infinity.
void checkPosition(float x, float y, int line)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        throwAtCodeLocation(Core::InvalidArgumentException(u"a bookmark's position must be finite"), "BookmarkNode", line);
}

} // namespace

BookmarkNode::BookmarkNode(Core::String title, int page, float x, float y, std::int32_t style, SmartPtr<Color> color,
                           bool collapsed)
    : title_(std::move(title)), page_(page), x_(x), y_(y), style_(style), collapsed_(collapsed)
{
    checkPosition(x, y, __LINE__);
    setColor(color);
}

void BookmarkNode::setPosition(float x, float y)
{
    checkPosition(x, y, __LINE__);
    x_ = x;
    y_ = y;
}

BookmarkNode::~BookmarkNode()
{
    // Children that outlive this node (the host may hold them) must not point back to it.
    for (const SmartPtr<BookmarkNode>& child : children_) {
        if (child && child->parent_ == this)
            child->parent_ = nullptr;
    }
}

void BookmarkNode::setColor(const SmartPtr<Color>& color)
{
    color_ = color ? color->toRGB() : nullptr;
}

void BookmarkNode::addChild(SmartPtr<BookmarkNode> child)
{
    if (!child)
        Core::throwNullPointer();
    // A node below itself would make a tree without end.
    for (const BookmarkNode* above = this; above; above = above->parent_) {
        if (above == child.get())
            throwAtCodeLocation(Core::InvalidArgumentException(u"a bookmark cannot hang below itself"), "BookmarkNode", __LINE__);
    }
    // Hold the child while it leaves its old parent, whose vector may hold its last reference.
    const SmartPtr<BookmarkNode> keep = child;
    if (child->parent_)
        child->parent_->removeChild(child.get());
    child->parent_ = this;
    children_.push_back(std::move(child));
}

SmartPtr<BookmarkNode> BookmarkNode::addChild(Core::String title, int page, float x, float y)
{
    SmartPtr<BookmarkNode> child = makeSmart<BookmarkNode>(std::move(title), page, x, y);
    addChild(child);
    return child;
}

bool BookmarkNode::removeChild(const BookmarkNode* child)
{
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [child](const SmartPtr<BookmarkNode>& node) { return node.get() == child; });
    if (found == children_.end())
        return false;
    const SmartPtr<BookmarkNode> keep = *found;
    children_.erase(found);
    if (keep->parent_ == this)
        keep->parent_ = nullptr;
    return true;
}

} // namespace Drawing
