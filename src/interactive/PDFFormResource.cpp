#include "interactive/PDFFormResource.h"

#include "document/PDFStream.h"
#include "interactive/AcroForm.h"
#include "interactive/PDFFormFieldResource.h"
#include "interactive/PDFRadioButtonParentResource.h"
#include "interactive/PDFRadioButtonResource.h"

namespace Drawing::PDF {

PDFFormResource::PDFFormResource(SmartPtr<PDFTrailer> trailer, SmartPtr<AcroForm> acroForm)
    : PDFObject(trailer.get()), acroForm_(acroForm.get())
{
    if (!trailer)
        Core::throwNullPointer();
    takeObjectNumber();
}

PDFFormResource::~PDFFormResource() = default;

void PDFFormResource::addField(SmartPtr<PDFFormFieldResource> field)
{
    if (!field)
        Core::throwNullPointer();
    fields_.push_back(std::move(field));
}

void PDFFormResource::addRadioButton(SmartPtr<PDFRadioButtonResource> radio)
{
    const Core::String& name = radio->getName();
    auto group = radioGroups_.find(name);
    if (group == radioGroups_.end())
        group = radioGroups_.emplace(name, makeSmart<PDFRadioButtonParentResource>(trailer(), name, radio->isEditable())).first;
    group->second->addKid(radio);
    radio->setParent(group->second);
}

std::vector<SmartPtr<PDFFormFieldResource>> PDFFormResource::getFields() const
{
    return fields_;
}

std::map<Core::String, SmartPtr<PDFRadioButtonParentResource>> PDFFormResource::getRadioGroups() const
{
    return radioGroups_;
}

void PDFFormResource::write(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    writeObjectHeader(stream);
    beginDictionary(stream);
    stream.write(std::string_view("/Kids [ "));
    for (const SmartPtr<PDFFormFieldResource>& field : fields_)
        stream.writeFormatted("{0} 0 R ", field->getObjectNumber());
    stream.write(std::string_view("]\n"));
    endDictionary(stream);
    writeObjectFooter(stream);
    for (const SmartPtr<PDFFormFieldResource>& field : fields_)
        field->write(out);
    for (const auto& [name, group] : radioGroups_)
        group->write(out);
}

} // namespace Drawing::PDF
