#include "interactive/PDFRichMediaSettings.h"

#include "document/PDFStream.h"

namespace Drawing::PDF {

PDFRichMediaSettings::PDFRichMediaSettings(PDFTrailer* trailer, SmartPtr<Drawing::MediaObject> media,
                                           int assetObjectNumber)
    : PDFObject(trailer), assetObjectNumber_(assetObjectNumber), media_(std::move(media))
{
    takeObjectNumber();
}

PDFRichMediaSettings::~PDFRichMediaSettings() = default;

Core::String PDFRichMediaSettings::flashVars(const Drawing::MediaParameterList& parameters)
{
    Core::String text;
    for (const Drawing::MediaParameter& parameter : parameters) {
        if (!text.empty())
            text += u',';
        text += parameter.first;
        text += u'=';
        text += parameter.second;
    }
    return text;
}

void PDFRichMediaSettings::write(SmartPtr<PDFStream> out)
{
    const Drawing::MediaParameterList& parameters = media_->getParameters();
    PDFStream& file = *out;
    writeObjectHeader(file);
    beginDictionary(file);
    file.write(std::string_view("/Instances\n[\n"));
    beginDictionary(file);
    file.writeFormatted("/Asset {0} 0 R\n", assetObjectNumber_);
    if (!parameters.empty()) {
        file.write(std::string_view("/Params <</FlashVars"));
        writeLiteralString(out, flashVars(parameters));
        file.write(std::string_view(">>\n"));
    }
    endDictionary(file);
    file.write(std::string_view("]\n/Subtype /Flash\n"));
    endDictionary(file);
    writeObjectFooter(file);
}

} // namespace Drawing::PDF
