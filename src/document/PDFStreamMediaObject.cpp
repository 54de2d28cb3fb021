#include "document/PDFStreamMediaObject.h"

namespace Drawing::PDF {

PDFStreamMediaObject::PDFStreamMediaObject(PDFTrailer* trailer, SmartPtr<PDFStream> data, Core::String fileName)
    : PDFStreamObject(trailer, std::move(data)),
      fileSpecification_(makeSmart<PDFMediaObjectWrapper>(trailer, static_cast<std::uint32_t>(getObjectNumber()), fileName)),
      fileName_(std::move(fileName))
{
}

void PDFStreamMediaObject::write(SmartPtr<PDFStream> out)
{
    fileSpecification_->write(out);
    PDFStreamObject::write(out);
}

} // namespace Drawing::PDF
