#pragma once

#include "document/PDFObject.h"
#include "drawpdf/drawing/MediaObject.h"

namespace Drawing::PDF {

// The configuration a rich-media annotation activates: one Flash instance that plays the embedded
// movie with the host's variables as its FlashVars (Adobe Supplement to ISO 32000, extension level 3,
// 9.6.2).
class PDFRichMediaSettings : public PDFObject {
public:
    PDFRichMediaSettings(PDFTrailer* trailer, SmartPtr<Drawing::MediaObject> media, int assetObjectNumber);
    ~PDFRichMediaSettings() override;

    void write(SmartPtr<PDFStream> out) override;

    // "name=value" for each parameter, joined by ",", in the list's order.
    static Core::String flashVars(const Drawing::MediaParameterList& parameters);

private:
    int assetObjectNumber_;
    SmartPtr<Drawing::MediaObject> media_;
};

} // namespace Drawing::PDF
