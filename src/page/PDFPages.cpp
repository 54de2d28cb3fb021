#include "page/PDFPages.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"

namespace Drawing::PDF {

PDFPages::PDFPages(PDFTrailer* trailer) : PDFObject(trailer)
{
    setObjectNumber(trailer->getPagesObjectNumber());
}

PDFPages::~PDFPages() = default;

void PDFPages::write(SmartPtr<PDFStream> out)
{
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type/Pages\n"));
    out->writeFormatted("/Count {0}\n", kids_.size());
    out->write(std::string_view("/Kids ["));
    for (const int kid : kids_)
        out->writeFormatted("{0} 0 R ", kid);
    out->write(std::string_view("]\n"));
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
