#include "document/PDFStream3DObject.h"

#include "document/PDFName.h"
#include "document/PDFStream.h"

namespace Drawing::PDF {

PDFStream3DObject::PDFStream3DObject(PDFTrailer* trailer, SmartPtr<PDFStream> data, Core::String lightingScheme)
    : PDFStreamObject(trailer, std::move(data)), lightingScheme_(std::move(lightingScheme))
{
}

void PDFStream3DObject::writeDictionaryEntries(SmartPtr<PDFStream> out)
{
    out->write(std::string_view("/Type /3D\n"));
    out->write(std::string_view("/Subtype /U3D\n"));
    // No line end: the length entry follows the closing bracket on the same line.
    out->writeFormatted("/VA [ << /Type /3DView /MS /U3D /LS << /Subtype /{0} >> >> ]", escapeName(lightingScheme_));
}

} // namespace Drawing::PDF
