#include "interactive/PDFRadioButtonParentResource.h"

#include "document/PDFStream.h"
#include "interactive/PDFRadioButtonResource.h"

namespace Drawing::PDF {

PDFRadioButtonParentResource::PDFRadioButtonParentResource(SmartPtr<PDFTrailer> trailer, const Core::String& name,
                                                           bool editable)
    : PDFFormFieldResource(std::move(trailer), nullptr, name, nullptr, nullptr, editable)
{
}

PDFRadioButtonParentResource::~PDFRadioButtonParentResource() = default;

void PDFRadioButtonParentResource::addKid(SmartPtr<PDFRadioButtonResource> kid)
{
    kids_.push_back(std::move(kid));
}

void PDFRadioButtonParentResource::write(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    writeObjectHeader(stream);
    beginDictionary(stream);
    stream.write(std::string_view("/FT /Btn\n"));
    writeFieldText(out, "/T ", getName());
    // Radio, and ReadOnly when the group's first button was not editable.
    stream.writeFormatted("/Ff {0}\n", isEditable() ? 32768 : 32769);
    stream.write(std::string_view("/Kids [ "));
    for (const SmartPtr<PDFRadioButtonResource>& kid : kids_)
        stream.writeFormatted("{0} 0 R ", kid->getObjectNumber());
    stream.write(std::string_view(" ]\n"));
    endDictionary(stream);
    writeObjectFooter(stream);

    for (const SmartPtr<PDFRadioButtonResource>& kid : kids_)
        kid->write(out);
}

} // namespace Drawing::PDF
