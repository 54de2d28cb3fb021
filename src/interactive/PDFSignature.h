#pragma once

#include <cstdint>

#include "document/PDFObject.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/Geometry.h"
#include "interactive/PDFSignatureContents.h"
#include "interactive/PDFSignatureMetadata.h"

namespace Drawing::PDF {

class PDFTrailer;
class PDFXObject;

// A signature field with its widget (ISO 32000-1, 12.7.4.5): visible on a page, or invisible (a negative
// page index) with an empty rectangle. Every field of a document points to the one signature dictionary.
class PDFSignature : public PDFObject {
public:
    // The rectangle is in 96-dpi pixels, top-left origin, y down. The appearance is drawn now, so that the
    // fonts it uses are registered before the file tail writes the document's fonts.
    PDFSignature(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFSignatureMetadata> metadata,
                 SmartPtr<PDFSignatureContents> contents, std::int32_t page, Drawing::RectF rect);
    ~PDFSignature() override;

    // The widget, then the signature dictionary when no field wrote it before. Throws
    // Core::NullPointerException for a field made without a signature set up.
    void write(SmartPtr<PDFStream> out) override;

    const SmartPtr<PDFSignatureContents>& getContents() const noexcept { return contents_; }
    std::int32_t getPage() const noexcept { return page_; }

private:
    void drawAppearance(float width, float height);

    SmartPtr<PDFSignatureMetadata> metadata_;
    SmartPtr<PDFSignatureContents> contents_;
    Drawing::RectF rect_;
    std::int32_t page_ = -1;
    SmartPtr<PDFXObject> appearance_;
};

} // namespace Drawing::PDF
