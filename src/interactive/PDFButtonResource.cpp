#include "interactive/PDFButtonResource.h"

#include "document/PDFStream.h"
#include "interactive/XFormObject.h"

namespace Drawing::PDF {

namespace {

// Button field flags (ISO 32000-1, 12.7.4.2.1): Pushbutton, with ReadOnly when the field is not editable.
constexpr int pushbuttonFlags = 65536;
constexpr int readOnlyPushbuttonFlags = 65537;

} // namespace

PDFButtonResource::PDFButtonResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form,
                                     std::uint32_t pageObjectNumber, const Drawing::SizeF& pageSize,
                                     const Core::String& name, const Drawing::RectF& rect,
                                     SmartPtr<Drawing::Color> foregroundColor, SmartPtr<Drawing::Color> backgroundColor,
                                     const Core::String& caption, const XFormTriggerList& actions,
                                     SmartPtr<Drawing::Font> font, bool editable)
    : PDFFormFieldResource(trailer, std::move(form), name, rect, foregroundColor, backgroundColor, actions, editable),
      caption_(caption), pageObjectNumber_(pageObjectNumber), pageSize_(pageSize)
{
    appearance_ = makeSmart<XFormObject>(trailer.get(), getAppearanceBox(), std::move(foregroundColor),
                                         std::move(backgroundColor), XFormObject::buttonKind, caption_,
                                         std::move(font), false);
}

PDFButtonResource::~PDFButtonResource() = default;

void PDFButtonResource::write(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    beginWidget(stream, pageObjectNumber_, pageSize_);
    stream.write(std::string_view("/FT /Btn\n"));
    writeFieldText(out, "/T ", getName());
    writeAdditionalActions(out);
    writeAction(out);
    stream.writeFormatted("/Ff {0}\n", isEditable() ? pushbuttonFlags : readOnlyPushbuttonFlags);
    stream.write(std::string_view("/F 4\n/AP\n"));
    beginDictionary(stream);
    stream.writeFormatted("/N {0} 0 R\n", appearance_->getObjectNumber());
    endDictionary(stream);
    endDictionary(stream);
    writeObjectFooter(stream);
    writeAppearance(out, *appearance_, [](XFormObject& face) { face.drawButtonFace(); });
}

void PDFButtonResource::writeAction(SmartPtr<PDFStream>)
{
}

} // namespace Drawing::PDF
