#include "document/PDFOptionalContentObj.h"

#include "document/PDFStream.h"
#include "platform/core/MTInteger.h"

namespace Drawing::PDF {

namespace {

// Shared by every document of the process and never reset, so that groups made at the same time on
// different threads never share a name.
Core::Threading::MTInteger groupCounter;

} // namespace

PDFOptionalContentObj::PDFOptionalContentObj(PDFTrailer* trailer, const PDFOptionalContent& layer)
    : PDFObject(trailer), layerName_(layer.name), print_(layer.print)
{
    takeObjectNumber();
    name_ = formatPattern("oc{0}", groupCounter.increment());
}

PDFOptionalContentObj::~PDFOptionalContentObj() = default;

void PDFOptionalContentObj::write(SmartPtr<PDFStream> out)
{
    if (written_)
        return;
    written_ = true;
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /OCG\n/Name"));
    writeLiteralString(out, layerName_);
    out->write(std::string_view("\n/Usage\n"));
    beginDictionary(*out);
    out->write(std::string_view("/Print"));
    beginDictionary(*out);
    out->write(std::string_view("/Subtype /Print\n"));
    out->write(print_ ? std::string_view("/PrintState /ON\n") : std::string_view("/PrintState /OFF\n"));
    endDictionary(*out);
    endDictionary(*out);
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
