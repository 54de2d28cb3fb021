#pragma once

#include "resources/PDFImageResource.h"

namespace Drawing::PDF {

// The soft mask of an image (ISO 32000-1, 11.6.5.3): its alpha channel as a gray image. It has no key,
// name or variant, is never registered, and its image numbers it (the image's number plus one) and
// writes it right after its other objects.
class PDFAlphaResource : public PDFImageResource {
public:
    // Alpha samples short of the alpha size are padded with zeros (warning 24024). The samples are
    // JPEG-encoded only under JPEG image compression for an RGB or CMYK image with 8-bit alpha.
    PDFAlphaResource(PDFTrailer* trailer, const SmartPtr<Drawing::Image>& image);
    ~PDFAlphaResource() override;

private:
    // The alpha samples as a gray bitmap of the alpha size.
    static SmartPtr<Drawing::Bitmap> readAlphaData(const Drawing::Image& image);
};

} // namespace Drawing::PDF
