#pragma once

#include <cstdint>

#include "drawpdf/core/ByteArray.h"

namespace Drawing::Codec {

// What a JPEG file says about itself before its scans: enough to embed it as it is.
struct JpegHeader {
    int width = 0;
    int height = 0;
    // Decoded components: 1 gray, 3 RGB (from YCbCr or RGB), 4 CMYK (from CMYK or YCCK).
    int componentCount = 0;
    // Four components under an Adobe APP14 marker: Adobe's applications store CMYK inverted.
    bool inverted = false;
    // The profile of the APP2 ICC_PROFILE markers, joined; empty without one.
    Core::ByteArray iccProfile;
};

class JpegDecoder {
public:
    static bool isJpeg(const Core::ByteArray& bytes) noexcept;
    // Reads the markers up to the first scan. Throws Core::InvalidArgumentException with libjpeg's reason
    // for a file it cannot read, a precision other than 8 bits, a colour space other than gray, YCbCr,
    // RGB, CMYK or YCCK, or a side above maxDimension.
    static JpegHeader readHeader(const Core::ByteArray& bytes, std::uint32_t maxDimension);
    // The pixels, rows of width x componentCount bytes, as the header announced them. Corrupt data
    // throw as readHeader does; a file that ends early decodes as far as it goes, as readers show it.
    static Core::ByteArray decode(const Core::ByteArray& bytes, const JpegHeader& header);
};

} // namespace Drawing::Codec
