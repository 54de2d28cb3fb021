#pragma once

#include <cstdint>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Geometry.h"

namespace Drawing::PDF {

// A link area on a page: either to a point on a page of the same document or to a URI. Pages are counted
// from 0 in the order they were started; the rectangle and the target point are in points in the page's
// top-left, y-down space. Handed to PDFDocument::addHyperLink while the link's page is current.
class DRAWPDF_API PDFHyperLink : public Core::Object {
public:
    // A link inside the document; the URI stays empty.
    PDFHyperLink(std::int32_t page, Drawing::RectF rect, std::int32_t targetPage, float targetX, float targetY);
    // A link to a URI; the target fields are 0 and are not used.
    PDFHyperLink(std::int32_t page, Drawing::RectF rect, Core::String uri);
    PDFHyperLink(const PDFHyperLink&);
    PDFHyperLink& operator=(const PDFHyperLink&);
    ~PDFHyperLink() override;

    Drawing::RectF rect;
    std::int32_t page;
    // Not empty for a link to a URI, which then ignores the target fields.
    Core::String uri;
    std::int32_t targetPage;
    float targetX;
    float targetY;
};

} // namespace Drawing::PDF
