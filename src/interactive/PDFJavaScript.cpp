#include "interactive/PDFJavaScript.h"

#include "document/PDFStream.h"

namespace Drawing::PDF {

PDFJavaScript::PDFJavaScript(PDFTrailer* trailer, Core::String text) : PDFObject(trailer), text_(std::move(text))
{
    takeObjectNumber();
}

PDFJavaScript::~PDFJavaScript() = default;

void PDFJavaScript::write(SmartPtr<PDFStream>) {}

void PDFJavaScript::write(SmartPtr<PDFStream> out, int scriptObjectNumber)
{
    if (written_)
        return;
    PDFStream& stream = *out;
    writeObjectHeader(stream);
    beginDictionary(stream);
    stream.write(std::string_view("/S /JavaScript\n"));
    stream.writeFormatted("/JS {0} 0 R\n", scriptObjectNumber);
    endDictionary(stream);
    writeObjectFooter(stream);
    written_ = true;
}

} // namespace Drawing::PDF
