#pragma once

#include <cstddef>
#include <cstdint>

#include "drawpdf/core/ByteArray.h"

namespace Core {

// Deflate in the zlib format (RFC 1950), the form "/FlateDecode" reads.
class ByteArrayZipper {
public:
    // Level 4 writes content streams about 2% longer than level 6 in about 60% of its time; the
    // higher levels cost several times as much for a few percent.
    static constexpr int defaultLevel = 4;
    // Font programs, written once a document, compress smaller and faster at level 6 than at 4.
    static constexpr int fontProgramLevel = 6;

    // Compresses the bytes at a libdeflate level from 0 (stored) to 12; another level throws
    // Core::InvalidArgumentException. Empty input gives a valid stream of no data.
    static ByteArray compress(const ByteArray& bytes, int level = defaultLevel);
    static ByteArray compress(const std::uint8_t* bytes, std::size_t length, int level = defaultLevel);
};

} // namespace Core
