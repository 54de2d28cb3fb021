#include "interactive/PDFRichMediaContent.h"

#include "document/PDFStream.h"

namespace Drawing::PDF {

PDFRichMediaContent::PDFRichMediaContent(PDFTrailer* trailer, int assetObjectNumber, Core::String assetName)
    : PDFObject(trailer), assetObjectNumber_(assetObjectNumber), assetName_(std::move(assetName))
{
    takeObjectNumber();
}

PDFRichMediaContent::~PDFRichMediaContent() = default;

void PDFRichMediaContent::write(SmartPtr<PDFStream> out)
{
    PDFStream& file = *out;
    writeObjectHeader(file);
    beginDictionary(file);
    file.write(std::string_view("/Assets\n"));
    beginDictionary(file);
    file.write(std::string_view("/Names ["));
    writeLiteralString(out, assetName_);
    file.writeFormatted(" {0} 0 R]\n", assetObjectNumber_);
    endDictionary(file);
    endDictionary(file);
    writeObjectFooter(file);
}

} // namespace Drawing::PDF
