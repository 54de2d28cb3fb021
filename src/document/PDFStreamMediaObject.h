#pragma once

#include "document/PDFMediaObjectWrapper.h"
#include "document/PDFStreamObject.h"

namespace Drawing::PDF {

// An embedded media file; its file specification takes the number after it and is written first.
class PDFStreamMediaObject : public PDFStreamObject {
public:
    PDFStreamMediaObject(PDFTrailer* trailer, SmartPtr<PDFStream> data, Core::String fileName);

    void write(SmartPtr<PDFStream> out) override;
    SmartPtr<PDFMediaObjectWrapper> getFileSpecification() const { return fileSpecification_; }

private:
    SmartPtr<PDFMediaObjectWrapper> fileSpecification_;
    Core::String fileName_;
};

} // namespace Drawing::PDF
