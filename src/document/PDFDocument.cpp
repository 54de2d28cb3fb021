#include "drawpdf/PDFDocument.h"

namespace Drawing::PDF {

Core::ByteArray PDFDocument::escape(const Core::ByteArray& bytes)
{
    Core::ByteArray result(2 * bytes.size() + 2);
    std::uint8_t* out = result.data();
    *out++ = '(';
    for (const std::uint8_t byte : bytes) {
        char escaped = 0;
        switch (byte) {
        case 8: escaped = 'b'; break;
        case 9: escaped = 't'; break;
        case 10: escaped = 'n'; break;
        case 12: escaped = 'f'; break;
        case 13: escaped = 'r'; break;
        case '(': case ')': case '\\': escaped = static_cast<char>(byte); break;
        default: break;
        }
        if (escaped) {
            *out++ = '\\';
            *out++ = static_cast<std::uint8_t>(escaped);
        } else {
            *out++ = byte;
        }
    }
    *out++ = ')';
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

} // namespace Drawing::PDF
