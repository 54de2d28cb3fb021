#pragma once

#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/Matrix.h"
#include "page/PDFFragmentPage.h"

namespace Drawing::PDF {

// A document fragment: drawing recorded once and written as one form XObject, however often it is
// placed (ISO 32000-1, 8.10). Also the base of the page-like objects that are form XObjects.
class PDFXObject : public PDFFragmentPage {
public:
    // counter numbers the name: "XObj0", "XObj1", ... per document.
    PDFXObject(PDFTrailer* trailer, float width, float height, int counter);
    ~PDFXObject() override;

    const Core::String& getName() const noexcept { return name_; }
    void setBoundingBox(const Drawing::RectF& box) noexcept { boundingBox_ = box; }
    void setMatrix(const Drawing::Matrix& matrix) noexcept { matrix_ = matrix; }

    // The form takes its object number when it is first placed, so a fragment that is never placed
    // leaves no number without its object.
    bool isPlaced() const noexcept { return getObjectNumber() != 0; }
    void place();
    // Before the first placement only: another fragment of the same document took the name first.
    void rename(Core::String name);

    void write(SmartPtr<PDFStream> out) override;

private:
    Drawing::RectF boundingBox_;
    Drawing::Matrix matrix_;
    Core::String name_;
};

} // namespace Drawing::PDF
