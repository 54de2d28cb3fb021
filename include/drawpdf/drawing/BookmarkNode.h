#pragma once

#include <cstdint>
#include <vector>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Color.h"

namespace Drawing {

// Text styles of an outline entry, combined with |: the flags of the outline item's /F entry
// (ISO 32000-1, 12.3.3, table 154).
enum BookmarkStyle : std::int32_t {
    BookmarkPlain = 0,
    BookmarkItalic = 1,
    BookmarkBold = 2,
};

// One entry of a document's outline (a bookmark): a title that jumps to a point of a page, with its own
// entries below it. The host builds a tree of nodes and hands each top-level node to the document.
//
// A node owns its children; the link back to the parent is a plain pointer, so a tree frees itself when
// the last reference to its top goes.
class DRAWPDF_API BookmarkNode : public Core::Object {
public:
    // page is the index of the page in the order the pages were started (0 is the first); x and y are
    // the point to show, in the page's top-left space.
    BookmarkNode(Core::String title, int page, float x = 0.0f, float y = 0.0f, std::int32_t style = BookmarkPlain,
                 SmartPtr<Color> color = nullptr, bool collapsed = false);
    ~BookmarkNode() override;

    const Core::String& getTitle() const noexcept { return title_; }
    int getPage() const noexcept { return page_; }
    float getX() const noexcept { return x_; }
    float getY() const noexcept { return y_; }
    std::int32_t getStyle() const noexcept { return style_; }
    // The colour of the title as an RGB colour, or null for the viewer's default.
    SmartPtr<RGBColor> getColor() const noexcept { return color_; }
    // Whether the entries below this one start hidden.
    bool isCollapsed() const noexcept { return collapsed_; }

    void setTitle(Core::String title) { title_ = std::move(title); }
    void setPage(int page) noexcept { page_ = page; }
    // A position that is not finite throws Core::InvalidArgumentException, here and in the constructor.
    void setPosition(float x, float y);
    void setStyle(std::int32_t style) noexcept { style_ = style; }
    // Any colour is accepted; outlines carry RGB, so other kinds are converted (Color::toRGB).
    void setColor(const SmartPtr<Color>& color);
    void setCollapsed(bool collapsed) noexcept { collapsed_ = collapsed; }

    BookmarkNode* getParent() const noexcept { return parent_; }
    void setParent(BookmarkNode* parent) noexcept { parent_ = parent; }
    const std::vector<SmartPtr<BookmarkNode>>& getChildren() const noexcept { return children_; }

    // Appends the node below this one and makes this its parent; a node that already hangs somewhere
    // is moved here. A null node throws Core::NullPointerException, this node or one above it
    // Core::InvalidArgumentException.
    void addChild(SmartPtr<BookmarkNode> child);
    // Creates an entry below this one and returns it.
    SmartPtr<BookmarkNode> addChild(Core::String title, int page, float x = 0.0f, float y = 0.0f);
    // Removes the node from this one's children; false when it is not among them.
    bool removeChild(const BookmarkNode* child);

private:
    Core::String title_;
    int page_;
    float x_;
    float y_;
    std::int32_t style_;
    SmartPtr<RGBColor> color_;
    bool collapsed_;
    BookmarkNode* parent_ = nullptr;
    std::vector<SmartPtr<BookmarkNode>> children_;
};

} // namespace Drawing
