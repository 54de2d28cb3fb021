#include "resources/PDFGraphicsStateResource.h"

#include "document/PDFStream.h"

namespace Drawing::PDF {

namespace {

constexpr int keyDigits = 6;

} // namespace

PDFGraphicsStateResource::PDFGraphicsStateResource(PDFTrailer* trailer, float fillAlpha, float strokeAlpha)
    : PDFResource(trailer), fillAlpha_(fillAlpha), strokeAlpha_(strokeAlpha)
{
    takeObjectNumber();
}

Core::String PDFGraphicsStateResource::makeKey(float strokeAlpha, float fillAlpha)
{
    return formatPattern("{0} {1}", Core::Format::Real{strokeAlpha, keyDigits}, Core::Format::Real{fillAlpha, keyDigits});
}

void PDFGraphicsStateResource::write(SmartPtr<PDFStream> out)
{
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /ExtGState\n"));
    if (fillAlpha_ != 1.0f)
        out->writeFormatted("/ca {0}\n", fillAlpha_);
    if (strokeAlpha_ != 1.0f)
        out->writeFormatted("/CA {0}\n", strokeAlpha_);
    endDictionary(*out);
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
