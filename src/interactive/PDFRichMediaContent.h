#pragma once

#include "document/PDFObject.h"

namespace Drawing::PDF {

// The content of a rich-media annotation: a name tree of one asset, the embedded movie's file
// specification under its name (Adobe Supplement to ISO 32000, extension level 3, 9.6.2).
class PDFRichMediaContent : public PDFObject {
public:
    PDFRichMediaContent(PDFTrailer* trailer, int assetObjectNumber, Core::String assetName);
    ~PDFRichMediaContent() override;

    void write(SmartPtr<PDFStream> out) override;

private:
    int assetObjectNumber_;
    Core::String assetName_;
};

} // namespace Drawing::PDF
