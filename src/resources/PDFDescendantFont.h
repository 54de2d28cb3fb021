#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/PDFObject.h"
#include "resources/PDFFontResource.h"

namespace Drawing::PDF {

// The CIDFont below a composite font (ISO 32000-1, 9.7.4): its subtype, name, descriptor and the
// widths of the collected glyphs by code.
class PDFDescendantFont : public PDFObject {
public:
    // widths: (code, width in 1000 units per em) in ascending code order.
    PDFDescendantFont(PDFTrailer* trailer, std::string baseFont, int descriptorObjectNumber, FontResourceKind kind,
                      std::vector<std::pair<std::int32_t, std::int32_t>> widths);
    ~PDFDescendantFont() override;

    void write(SmartPtr<PDFStream> out) override;

private:
    std::string baseFont_;
    int descriptorObjectNumber_;
    FontResourceKind kind_;
    std::vector<std::pair<std::int32_t, std::int32_t>> widths_;
};

} // namespace Drawing::PDF
