#pragma once

#include <cstdint>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/String.h"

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
    // 8 x 8 blocks of the component with the most of them: Huffman coding spends at least one bit on
    // each, which bounds the size of a picture the file can really hold.
    std::uint64_t largestComponentBlocks = 0;
};

// The marker structure of a whole file, walked without decoding.
struct JpegStructure {
    // Why the file is not whole (it ends before its end marker, holds no scan, ...); null when it is.
    const char* fault = nullptr;
    // Bytes of entropy-coded data in all scans, and whether any frame is arithmetic-coded.
    std::uint64_t entropyBytes = 0;
    bool arithmetic = false;
};

class JpegDecoder {
public:
    static bool isJpeg(const Core::ByteArray& bytes) noexcept;
    // Reads the markers up to the first scan. Throws Core::InvalidArgumentException with libjpeg's reason
    // for a file it cannot read, a precision other than 8 bits, a colour space other than gray, YCbCr,
    // RGB, CMYK or YCCK, or a side above maxDimension.
    static JpegHeader readHeader(const Core::ByteArray& bytes, std::uint32_t maxDimension);
    // Walks the markers from the start to the end marker (ISO/IEC 10918-1, B.1): every segment must fit
    // in the file and at least one scan must come before the end.
    static JpegStructure readStructure(const Core::ByteArray& bytes) noexcept;
    // Entropy-decodes every scan at an eighth of the size, which costs little memory and time, and
    // returns libjpeg's reason when a table, a scan or the data are corrupt (its warnings count); null
    // for a file that readers decode without a word.
    static Core::String verify(const Core::ByteArray& bytes);
    // The pixels, rows of width x componentCount bytes, as the header announced them. Corrupt data
    // throw as readHeader does.
    static Core::ByteArray decode(const Core::ByteArray& bytes, const JpegHeader& header);
};

} // namespace Drawing::Codec
