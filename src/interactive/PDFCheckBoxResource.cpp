#include "interactive/PDFCheckBoxResource.h"

#include "document/PDFName.h"
#include "document/PDFStream.h"
#include "drawpdf/core/Log.h"
#include "interactive/PDFFormResource.h"
#include "interactive/XFormObject.h"

namespace Drawing::PDF {

namespace {

// Check-box field flags (ISO 32000-1, 12.7.4.2.1): none, or ReadOnly when the field is not editable.
constexpr int editableFlags = 0;
constexpr int readOnlyFlags = 1;

} // namespace

PDFCheckBoxResource::PDFCheckBoxResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form,
                                         std::uint32_t pageObjectNumber, const Drawing::SizeF& pageSize,
                                         const Core::String& name, const Drawing::RectF& rect,
                                         SmartPtr<Drawing::Color> foregroundColor,
                                         SmartPtr<Drawing::Color> backgroundColor, bool checked,
                                         const XFormTriggerList& actions, Core::String onState, bool editable)
    : PDFFormFieldResource(trailer, std::move(form), name, rect, foregroundColor, backgroundColor, actions, editable),
      onState_(std::move(onState)), checked_(checked), pageObjectNumber_(pageObjectNumber), pageSize_(pageSize)
{
    // "Off" names the off state (ISO 32000-1, 12.7.4.2.3): an on state of that name would be a second
    // /Off entry of /AP /N, and a box drawn checked would show unchecked.
    if (onState_ == Core::String(u"Off")) {
        Core::Log::warning(Core::String::formatS(24101));
        onState_ = Core::String(u"Yes");
    }
    const Drawing::RectF box = getAppearanceBox();
    onAppearance_ = makeSmart<XFormObject>(trailer.get(), box, foregroundColor, backgroundColor,
                                           XFormObject::checkBoxKind, true);
    offAppearance_ = makeSmart<XFormObject>(trailer.get(), box, std::move(foregroundColor),
                                            std::move(backgroundColor), XFormObject::checkBoxKind, false);
    markFont_ = createMarkFont(onAppearance_->getRect());
}

PDFCheckBoxResource::~PDFCheckBoxResource() = default;

void PDFCheckBoxResource::write(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    beginWidget(stream, pageObjectNumber_, pageSize_);
    stream.write(std::string_view("/FT /Btn\n"));
    if (onState_.empty())
        onState_ = Core::String(u"Yes");
    // The host's state name becomes a PDF name, escaped so that no text can break the syntax around it.
    const std::string state = escapeName(onState_);
    if (checked_)
        stream.writeFormatted("/V /{0}\n", state);
    else
        stream.write(std::string_view("/V /Off\n"));
    stream.writeFormatted("/Ff {0}\n", isEditable() ? editableFlags : readOnlyFlags);
    stream.write(std::string_view("/F 4\n"));
    // The mark is drawn in the same font, so its size is the /DA size.
    writeDefaultAppearance(out, *onAppearance_, markFont_, Core::String(u"8"));
    writeAdditionalActions(out);
    writeFieldText(out, "/T ", getName());
    stream.write(std::string_view("/AP\n"));
    beginDictionary(stream);
    stream.write(std::string_view("/N\n"));
    beginDictionary(stream);
    stream.writeFormatted("/{0} {1} 0 R\n", state, onAppearance_->getObjectNumber());
    stream.writeFormatted("/Off {0} 0 R\n", offAppearance_->getObjectNumber());
    endDictionary(stream);
    endDictionary(stream);
    if (checked_)
        stream.writeFormatted("/AS /{0}\n", state);
    else
        stream.write(std::string_view("/AS /Off\n"));
    endDictionary(stream);
    writeObjectFooter(stream);
    for (XFormObject* appearance : {onAppearance_.get(), offAppearance_.get()})
        writeAppearance(out, *appearance, [](XFormObject& look) { look.drawCheckMark(); });
}

} // namespace Drawing::PDF
