#include "interactive/PDFRadioButtonResource.h"

#include <string>

#include "document/PDFName.h"
#include "document/PDFStream.h"
#include "interactive/PDFFormResource.h"
#include "interactive/PDFRadioButtonParentResource.h"
#include "interactive/XFormObject.h"

namespace Drawing::PDF {

PDFRadioButtonResource::PDFRadioButtonResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form,
                                               std::uint32_t pageObjectNumber, const Drawing::SizeF& pageSize,
                                               const Core::String& name, const Drawing::RectF& rect,
                                               SmartPtr<Drawing::Color> foregroundColor,
                                               SmartPtr<Drawing::Color> backgroundColor, const Core::String& value,
                                               const XFormTriggerList& actions, bool editable, bool selected)
    : PDFFormFieldResource(trailer, std::move(form), name, rect, foregroundColor, backgroundColor, actions, editable),
      value_(value), pageObjectNumber_(pageObjectNumber), pageSize_(pageSize), selected_(selected)
{
    const Drawing::RectF box = getAppearanceBox();
    onAppearance_ = makeSmart<XFormObject>(trailer.get(), box, foregroundColor, backgroundColor, XFormObject::radioKind, true);
    offAppearance_ = makeSmart<XFormObject>(trailer.get(), box, foregroundColor, backgroundColor, XFormObject::radioKind, false);
    markFont_ = createMarkFont(onAppearance_->getRect());
}

PDFRadioButtonResource::~PDFRadioButtonResource() = default;

void PDFRadioButtonResource::setParent(SmartPtr<PDFRadioButtonParentResource> parent) noexcept
{
    parent_ = parent.get();
}

void PDFRadioButtonResource::write(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    if (!parent_)
        Core::throwNullPointer();
    // The state is a name: a value with blanks, delimiters or "#" must not change the syntax around it.
    const std::string state = escapeName(value_);

    writeObjectHeader(stream);
    beginDictionary(stream);
    stream.write(std::string_view("/Type /Annot\n/Subtype /Widget\n"));
    stream.writeFormatted("/Parent {0} 0 R\n", parent_->getObjectNumber());
    writeWidgetRectangle(stream, pageSize_);
    stream.writeFormatted("/P {0} 0 R\n", pageObjectNumber_);
    writeAdditionalActions(out);
    stream.write(std::string_view("/F 4\n"));
    writeDefaultAppearance(out, *onAppearance_, markFont_, Core::String(u"8"));
    // On only as the group's value: a button drawn selected before another one of the group was is off.
    const PDFRadioButtonResource* selectedKid = parent_->getSelectedKid();
    if (selected_ && selectedKid && selectedKid->getValue() == value_)
        stream.writeFormatted("/AS /{0}\n", state);
    else
        stream.write(std::string_view("/AS /Off\n"));
    stream.write(std::string_view("/AP\n"));
    beginDictionary(stream);
    stream.write(std::string_view("/N\n"));
    beginDictionary(stream);
    stream.writeFormatted("/{0} {1} 0 R\r", state, onAppearance_->getObjectNumber());
    stream.writeFormatted("/Off {0} 0 R\n", offAppearance_->getObjectNumber());
    endDictionary(stream);
    endDictionary(stream);
    endDictionary(stream);
    writeObjectFooter(stream);

    for (XFormObject* appearance : {onAppearance_.get(), offAppearance_.get()})
        writeAppearance(out, *appearance, [](XFormObject& look) { look.drawRadioDot(); });
}

} // namespace Drawing::PDF
