#pragma once

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/drawing/Bitmap.h"

namespace Drawing::JPEG {

// The JPEG encoder of the image writer (libjpeg-turbo, baseline, 4:2:0 for RGB).
class JPEGImage {
public:
    // libjpeg's own default quality, used for -1.
    static constexpr int defaultQuality = 75;

    // One complete JPEG file (the form "/DCTDecode" reads) of a gray, RGB or CMYK bitmap of 8 bits per
    // component, at a quality from 0 to 100 or -1 for the default. The samples are encoded as they
    // stand: an inverted bitmap stays inverted, and the reader's /Decode must say so. Another depth, an
    // indexed or separation bitmap, or another quality throws Core::InvalidArgumentException.
    static Core::ByteArray compress(const Bitmap& bitmap, int quality = -1);
    static Core::ByteArray compress(const SmartPtr<Bitmap>& bitmap, int quality = -1)
    {
        return compress(*bitmap, quality);
    }
};

} // namespace Drawing::JPEG
