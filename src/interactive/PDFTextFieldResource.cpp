#include "interactive/PDFTextFieldResource.h"

#include "document/PDFStream.h"
#include "interactive/XFormObject.h"

namespace Drawing::PDF {

namespace {

// Text-field flags (ISO 32000-1, 12.7.3.1 and 12.7.4.3).
constexpr int readOnlyFlag = 1;
constexpr int multilineFlag = 4096;
constexpr int passwordFlag = 8192;

// Checked before the field takes its number, so a refused field leaves none behind.
const SmartPtr<PDFTrailer>& requireFont(const SmartPtr<PDFTrailer>& trailer, const SmartPtr<Drawing::Font>& font)
{
    if (!font)
        Core::throwNullPointer();
    return trailer;
}

} // namespace

PDFTextFieldBase::PDFTextFieldBase(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form,
                                   std::uint32_t pageObjectNumber, const Drawing::SizeF& pageSize,
                                   const Core::String& name, const Drawing::RectF& rect,
                                   SmartPtr<Drawing::Color> foregroundColor, SmartPtr<Drawing::Color> backgroundColor,
                                   const Core::String& value, std::int32_t maxLength, bool multiline, bool password,
                                   const XFormTriggerList& actions, SmartPtr<Drawing::Font> font, bool editable)
    : PDFFormFieldResource(requireFont(trailer, font), std::move(form), name, rect, foregroundColor, backgroundColor,
                           actions, editable),
      pageObjectNumber_(pageObjectNumber), pageSize_(pageSize), multiline_(multiline), password_(password),
      value_(value), maxLength_(maxLength)
{
    appearance_ = makeSmart<XFormObject>(trailer.get(), getAppearanceBox(), std::move(foregroundColor),
                                         std::move(backgroundColor), XFormObject::textKind, Core::String(),
                                         std::move(font), false);
    registerFont(appearance_->getFont());
}

PDFTextFieldBase::~PDFTextFieldBase() = default;

int PDFTextFieldBase::getFieldFlags() const noexcept
{
    return (multiline_ ? multilineFlag : 0) | (password_ ? passwordFlag : 0) | (isEditable() ? 0 : readOnlyFlag);
}

void PDFTextFieldBase::write(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    beginWidget(stream, pageObjectNumber_, pageSize_, "/Type /Annot\r/Subtype /Widget\r");
    stream.write(fieldTypeEntry());
    writeFieldText(out, "/T ", getName());
    // A password is not kept in the file: no /V, and the appearance shows a bullet for each character
    // (ISO 32000-1, 12.7.4.3).
    if (writesValue() && !password_)
        writeFieldText(out, "/V ", value_);
    stream.write(std::string_view("/F 4\n"));
    // The form font's first resource: the one /DR lists for it.
    writeDefaultAppearance(out, *appearance_, appearance_->getFont(), Core::String());
    if (maxLength_ > 0)
        stream.writeFormatted("/MaxLen {0}\n", maxLength_);
    writeAdditionalActions(out);
    stream.writeFormatted("/Ff {0}\n", getFieldFlags());
    stream.write(std::string_view("/AP\n"));
    beginDictionary(stream);
    stream.writeFormatted("/N {0} 0 R\n", appearance_->getObjectNumber());
    endDictionary(stream);
    endDictionary(stream);
    writeObjectFooter(stream);

    const Core::String shown = password_ ? Core::String(std::u16string(value_.length(), u'\u2022')) : value_;
    writeAppearance(out, *appearance_, [this, &shown](XFormObject& look) { look.drawTextValue(shown, multiline_); });
}

PDFTextFieldResource::PDFTextFieldResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form,
                                           std::uint32_t pageObjectNumber, const Drawing::SizeF& pageSize,
                                           const Core::String& name, const Drawing::RectF& rect,
                                           SmartPtr<Drawing::Color> foregroundColor,
                                           SmartPtr<Drawing::Color> backgroundColor, const Core::String& value,
                                           std::int32_t maxLength, bool multiline, bool password,
                                           const XFormTriggerList& actions, SmartPtr<Drawing::Font> font, bool editable)
    : PDFTextFieldBase(std::move(trailer), std::move(form), pageObjectNumber, pageSize, name, rect,
                       std::move(foregroundColor), std::move(backgroundColor), value, maxLength, multiline, password,
                       actions, std::move(font), editable)
{
}

PDFTextFieldResource::~PDFTextFieldResource() = default;

PDFSignatureFieldResource::PDFSignatureFieldResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form,
                                                     std::uint32_t pageObjectNumber, const Drawing::SizeF& pageSize,
                                                     const Core::String& name, const Drawing::RectF& rect,
                                                     SmartPtr<Drawing::Color> foregroundColor,
                                                     SmartPtr<Drawing::Color> backgroundColor,
                                                     const Core::String& value, std::int32_t maxLength, bool multiline,
                                                     bool password, const XFormTriggerList& actions,
                                                     SmartPtr<Drawing::Font> font, bool editable)
    : PDFTextFieldBase(std::move(trailer), std::move(form), pageObjectNumber, pageSize, name, rect,
                       std::move(foregroundColor), std::move(backgroundColor), value, maxLength, multiline, password,
                       actions, std::move(font), editable)
{
}

PDFSignatureFieldResource::~PDFSignatureFieldResource() = default;

} // namespace Drawing::PDF
