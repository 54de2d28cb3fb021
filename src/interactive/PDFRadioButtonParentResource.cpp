#include "interactive/PDFRadioButtonParentResource.h"

#include "document/PDFName.h"
#include "document/PDFStream.h"
#include "drawpdf/core/Log.h"
#include "interactive/PDFRadioButtonResource.h"
#include "platform/core/Format.h"
#include "platform/core/Messages.h"

namespace Drawing::PDF {

PDFRadioButtonParentResource::PDFRadioButtonParentResource(SmartPtr<PDFTrailer> trailer, const Core::String& name,
                                                           bool editable)
    : PDFFormFieldResource(std::move(trailer), nullptr, name, nullptr, nullptr, editable)
{
}

PDFRadioButtonParentResource::~PDFRadioButtonParentResource() = default;

void PDFRadioButtonParentResource::addKid(SmartPtr<PDFRadioButtonResource> kid)
{
    if (kid->isSelected()) {
        // A group has one value: a later selected button takes it from an earlier one.
        if (selectedKid_ && !(selectedKid_->getValue() == kid->getValue()))
            Core::Log::warning(formatPattern(Core::messageText(24113), getName(), kid->getValue()));
        selectedKid_ = kid.get();
    }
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
    // The field's value names the on state of its selected button (ISO 32000-1, 12.7.4.2.4), or the
    // off state when none is selected, as a check box's does.
    if (selectedKid_)
        stream.writeFormatted("/V /{0}\n", escapeName(selectedKid_->getValue()));
    else
        stream.write(std::string_view("/V /Off\n"));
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
