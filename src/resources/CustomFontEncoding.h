#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/PDFObject.h"

namespace Drawing::PDF {

// The encoding of a simple font whose codes were handed out in order of first use (ISO 32000-1,
// 9.6.6.1): a /Differences array naming the glyph of every code.
class CustomFontEncoding : public PDFObject {
public:
    // differences: (code, glyph name) in the order they are written; the names are valid PDF names.
    CustomFontEncoding(PDFTrailer* trailer, std::vector<std::pair<std::int32_t, std::string>> differences);
    ~CustomFontEncoding() override;

    void write(SmartPtr<PDFStream> out) override;

private:
    std::vector<std::pair<std::int32_t, std::string>> differences_;
};

} // namespace Drawing::PDF
