#pragma once

#include <cstddef>
#include <cstdint>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/String.h"

namespace Core {

// Conversions between the library's UTF-16 texts and the byte forms a PDF file holds.
class Encoder {
public:
    // UTF-8 without a byte-order mark. A surrogate pair becomes one four-byte sequence; a lone surrogate
    // becomes U+FFFD.
    static ByteArray convertStringToUTF8(const String& text);

    // The system code page, which for this library is PDFDocEncoding (ISO 32000-1, Annex D, table D.2),
    // whatever the process locale says. A character without a PDFDocEncoding byte becomes "?": callers that
    // must not lose text check with tryConvertToPDFDocEncoding first and fall back to UTF-16BE.
    static ByteArray convertStringToMultibyte(const String& text);

    // True when every character of the text has a PDFDocEncoding byte.
    static bool canEncodeInPDFDocEncoding(const String& text) noexcept;

    // Converts the text to PDFDocEncoding; false (and out left incomplete) when some character has no
    // byte in it.
    static bool tryConvertToPDFDocEncoding(const String& text, ByteArray& out);

    // The inverse of the above. A byte that PDFDocEncoding leaves undefined becomes U+FFFD.
    static String convertPDFDocEncodingToString(const std::uint8_t* bytes, std::size_t length);
    static String convertPDFDocEncodingToString(const ByteArray& bytes)
    {
        return convertPDFDocEncodingToString(bytes.data(), bytes.size());
    }

    // Base64 with the standard alphabet and "=" padding, on one line (RFC 4648, 4).
    static String encodeBase64(const ByteArray& bytes);
    static String encodeBase64(const std::uint8_t* bytes, std::size_t length);
};

} // namespace Core
