#include "interactive/PDFSubmitButtonResource.h"

#include "document/PDFStream.h"
#include "interactive/PDFFormResource.h"
#include "interactive/PDFHyperLinkObject.h"
#include "interactive/PDFRadioButtonParentResource.h"
#include "interactive/XFormObject.h"

namespace Drawing::PDF {

namespace {

// Button field flags (ISO 32000-1, 12.7.4.2.1): Pushbutton, with ReadOnly when the field is not editable.
constexpr int pushbuttonFlags = 65536;
constexpr int readOnlyPushbuttonFlags = 65537;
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
    : PDFFormFieldResource(trailer, std::move(form), name, rect, foregroundColor, backgroundColor, actions, editable),
      caption_(caption), url_(std::move(url)), pageObjectNumber_(pageObjectNumber), pageSize_(pageSize)
{
    appearance_ = makeSmart<XFormObject>(trailer.get(), getAppearanceBox(), std::move(foregroundColor),
                                         std::move(backgroundColor), XFormObject::buttonKind, caption_,
                                         std::move(font), false);
}

PDFSubmitButtonResource::~PDFSubmitButtonResource() = default;

void PDFSubmitButtonResource::write(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    writeObjectHeader(stream);
    beginDictionary(stream);
    stream.write(std::string_view("/Type /Annot\n/Subtype /Widget\n"));
    writeParent(stream);
    writeWidgetRectangle(stream, pageSize_);
    stream.writeFormatted("/P {0} 0 R\n", pageObjectNumber_);
    stream.write(std::string_view("/FT /Btn\n"));
    writeFieldText(out, "/T ", getName());
    writeAdditionalActions(out);
    writeSubmitAction(out);
    stream.writeFormatted("/Ff {0}\n", isEditable() ? pushbuttonFlags : readOnlyPushbuttonFlags);
    stream.write(std::string_view("/F 4\n/AP\n"));
    beginDictionary(stream);
    stream.writeFormatted("/N {0} 0 R\n", appearance_->getObjectNumber());
    endDictionary(stream);
    endDictionary(stream);
    writeObjectFooter(stream);
    writeAppearance(out, *appearance_, [](XFormObject& face) { face.drawButtonFace(); });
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
