#pragma once

#include <cstdint>

#include "document/PDFObject.h"

namespace Drawing::PDF {

// The file specification of an embedded media file.
class PDFMediaObjectWrapper : public PDFObject {
public:
    PDFMediaObjectWrapper(PDFTrailer* trailer, std::uint32_t streamObjectNumber, Core::String fileName);

    void write(SmartPtr<PDFStream> out) override;

private:
    std::uint32_t streamObjectNumber_;
    Core::String fileName_;
};

} // namespace Drawing::PDF
