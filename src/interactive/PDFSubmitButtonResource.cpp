#include "interactive/PDFSubmitButtonResource.h"

#include "document/PDFStream.h"
#include "interactive/PDFFormResource.h"
#include "interactive/PDFHyperLinkObject.h"
#include "interactive/PDFRadioButtonParentResource.h"

namespace Drawing::PDF {

namespace {

// Submit-form flag ExportFormat: the fields go as an HTML form (ISO 32000-1, 12.7.5.2, table 237).
constexpr int exportFormat = 4;

} // namespace

PDFSubmitButtonResource::PDFSubmitButtonResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form,
                                                 std::uint32_t pageObjectNumber, const Drawing::SizeF& pageSize,
                                                 const Core::String& name, const Drawing::RectF& rect,
                                                 SmartPtr<Drawing::Color> foregroundColor,
                                                 SmartPtr<Drawing::Color> backgroundColor, const Core::String& caption,
                                                 const XFormTriggerList& actions, SmartPtr<Drawing::Font> font,
                                                 Core::String url, bool editable)
    : PDFButtonResource(std::move(trailer), std::move(form), pageObjectNumber, pageSize, name, rect,
                        std::move(foregroundColor), std::move(backgroundColor), caption, actions, std::move(font),
                        editable),
      url_(std::move(url))
{
}

PDFSubmitButtonResource::~PDFSubmitButtonResource() = default;

void PDFSubmitButtonResource::writeAction(SmartPtr<PDFStream> out)
{
    writeSubmitAction(std::move(out));
}

void PDFSubmitButtonResource::writeSubmitAction(SmartPtr<PDFStream> out)
{
    if (url_.empty())
        return;
    PDFStream& stream = *out;
    PDFFormResource* form = getForm();
    if (!form)
        Core::throwNullPointer();
    stream.write(std::string_view("/A\n"));
    beginDictionary(stream);
    stream.write(std::string_view("/S /SubmitForm\n/F\n"));
    beginDictionary(stream);
    stream.write(std::string_view("/FS /URL\n"));
    // A URL file specification holds 7-bit ASCII (ISO 32000-1, 7.11.5).
    writeFieldText(out, "/F ", Core::String::fromAscii(PDFHyperLinkObject::encodeUri(url_)));
    endDictionary(stream);
    stream.writeFormatted("/Flags {0}\n", exportFormat);
    stream.write(std::string_view("/Fields [\n"));
    for (const SmartPtr<PDFFormFieldResource>& field : form->getFields())
        stream.writeFormatted("{0} 0 R\n", field->getObjectNumber());
    for (const auto& [name, group] : form->getRadioGroups())
        stream.writeFormatted("{0} 0 R\n", group->getObjectNumber());
    stream.write(std::string_view("]\n"));
    endDictionary(stream);
}

} // namespace Drawing::PDF
