#include "document/PDFMediaObjectWrapper.h"

#include "document/PDFStream.h"

namespace Drawing::PDF {

PDFMediaObjectWrapper::PDFMediaObjectWrapper(PDFTrailer* trailer, std::uint32_t streamObjectNumber, Core::String fileName)
    : PDFObject(trailer), streamObjectNumber_(streamObjectNumber), fileName_(std::move(fileName))
{
    takeObjectNumber();
}

void PDFMediaObjectWrapper::write(SmartPtr<PDFStream> out)
{
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/EF\n"));
    beginDictionary(*out);
    out->writeFormatted("/F {0} 0 R\n", streamObjectNumber_);
    endDictionary(*out);
    out->write(std::string_view("/Type /Filespec\n"));
    out->write(std::string_view("/UF "));
    writeLiteralString(out, fileName_);
    out->write(std::string_view("\n"));
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
