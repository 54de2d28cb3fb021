#include "interactive/PDFFormFieldResource.h"

#include <algorithm>
#include <iterator>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "interactive/AcroForm.h"
#include "interactive/PDFFormResource.h"
#include "interactive/XFormObject.h"
#include "page/PDFPageResources.h"
#include "platform/core/Format.h"
#include "resources/PDFFontResource.h"
#include "resources/PDFFontResourceManager.h"

namespace Drawing::PDF {

namespace {

// Form fields arrive in 96-dpi pixels; PDF space is in points.
constexpr float pointsPerPixel = 0.75f;

// Whether the page members would open a layer on the appearance: PDF/A-1 and PDF/X-1a know none.
bool layersAllowed(const PDFTrailer& document)
{
    return !document.isPDFA() && !document.isPDFX();
}

} // namespace

PDFFormFieldResource::PDFFormFieldResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form,
                                           const Core::String& name, const Drawing::RectF& rect,
                                           SmartPtr<Drawing::Color> foregroundColor,
                                           SmartPtr<Drawing::Color> backgroundColor, const XFormTriggerList& actions,
                                           bool editable)
    : PDFObject(trailer.get()), form_(form.get()), name_(name), editable_(editable), actions_(actions),
      foregroundColor_(std::move(foregroundColor)), backgroundColor_(std::move(backgroundColor)),
      lowerLeft_(rect.x, rect.y + rect.height), upperRight_(rect.x + rect.width, rect.y)
{
    if (!trailer)
        Core::throwNullPointer();
    takeObjectNumber();
}

PDFFormFieldResource::PDFFormFieldResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form,
                                           const Core::String& name, SmartPtr<Drawing::Color> foregroundColor,
                                           SmartPtr<Drawing::Color> backgroundColor, bool editable)
    : PDFFormFieldResource(std::move(trailer), std::move(form), name, Drawing::RectF(), std::move(foregroundColor),
                           std::move(backgroundColor), XFormTriggerList(), editable)
{
}

PDFFormFieldResource::~PDFFormFieldResource() = default;

void PDFFormFieldResource::setOptionalContent(const PDFOptionalContent& layer)
{
    optionalContentName_ = layer.name;
    hasOptionalContent_ = true;
}

void PDFFormFieldResource::registerFont(SmartPtr<Drawing::Font> font)
{
    if (!form_)
        Core::throwNullPointer();
    PDFFormResource& form = *form_;
    if (!form.getAcroForm())
        Core::throwNullPointer();
    form.getAcroForm()->addFont(std::move(font));
}

SmartPtr<Drawing::Font> PDFFormFieldResource::createMarkFont(const Drawing::RectF& box)
{
    auto font = makeSmart<Drawing::Font>(Core::String(u"ZapfDingbats"), 0.75f * std::min(box.width, box.height));
    // The font /DA names must stand in the AcroForm's /DR (ISO 32000-1, 12.7.3.3), which is written
    // before the fields.
    if (form_ && form_->getAcroForm())
        registerFont(font);
    return font;
}

std::string_view PDFFormFieldResource::getActionKey(XFormTriggerAction trigger) noexcept
{
    switch (trigger) {
    case MouseUp: return "U";
    case MouseDown: return "D";
    case Enter: return "E";
    case Exit: return "X";
    case Focus: return "Fo";
    case Blur: return "Bl";
    }
    return {};
}

void PDFFormFieldResource::writeAdditionalActions(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    // PDF/A-1 allows no additional actions on a widget (ISO 19005-1, 6.6.2), and scripts are refused
    // there anyway, so every entry would be -1.
    if (actions_.empty() || trailer()->isPDFA())
        return;
    stream.write(std::string_view("/AA\n"));
    beginDictionary(stream);
    // A dictionary holds a key once: of the actions given for one trigger, the last one stands.
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        const auto& [objectNumber, trigger] = *it;
        if (objectNumber == -1)
            continue;
        const std::string_view key = getActionKey(trigger);
        const bool replaced = std::any_of(std::next(it), actions_.end(), [key](const auto& later) {
            return later.first != -1 && getActionKey(later.second) == key;
        });
        if (!replaced)
            stream.writeFormatted("/{0} {1} 0 R\n", key, objectNumber);
    }
    endDictionary(stream);
}

Drawing::RectF PDFFormFieldResource::getAppearanceBox() const noexcept
{
    return Drawing::RectF(0.0f, 0.0f, pointsPerPixel * (upperRight_.x - lowerLeft_.x),
                          pointsPerPixel * (lowerLeft_.y - upperRight_.y));
}

void PDFFormFieldResource::writeWidgetRectangle(PDFStream& out, const Drawing::SizeF& pageSize) const
{
    const float height = pageSize.height;
    out.writeFormatted("/Rect [ {0} {1} {2} {3} ]\n", pointsPerPixel * lowerLeft_.x - 1.0f,
                       height - pointsPerPixel * lowerLeft_.y - 1.0f, pointsPerPixel * upperRight_.x + 1.0f,
                       height - pointsPerPixel * upperRight_.y + 1.0f);
}

void PDFFormFieldResource::writeParent(PDFStream& out) const
{
    if (form_)
        out.writeFormatted("/Parent {0} 0 R\n", form_->getObjectNumber());
}

void PDFFormFieldResource::beginWidget(PDFStream& out, std::uint32_t pageObjectNumber, const Drawing::SizeF& pageSize,
                                       std::string_view typeEntries)
{
    writeObjectHeader(out);
    beginDictionary(out);
    out.write(typeEntries);
    writeParent(out);
    writeWidgetRectangle(out, pageSize);
    out.writeFormatted("/P {0} 0 R\n", pageObjectNumber);
}

void PDFFormFieldResource::writeFieldText(const SmartPtr<PDFStream>& out, std::string_view prefix,
                                          const Core::String& text)
{
    out->write(prefix);
    writeLiteralString(out, text);
    out->write(std::string_view("\n"));
}

void PDFFormFieldResource::writeDefaultAppearance(const SmartPtr<PDFStream>& out, XFormObject& appearance,
                                                  const SmartPtr<Drawing::Font>& font,
                                                  const Core::String& registrationText)
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    if (foregroundColor_) {
        const SmartPtr<Drawing::RGBColor> rgb = foregroundColor_->toRGB();
        red = static_cast<float>(rgb->getR()) / 255.0f;
        green = static_cast<float>(rgb->getG()) / 255.0f;
        blue = static_cast<float>(rgb->getB()) / 255.0f;
    }
    appearance.setFont(font);
    appearance.activateFont(font);
    const SmartPtr<PDFFontResourceManager> manager = appearance.getResources()->findFont(font->getHashKey());
    const Core::String resourceName = manager->getFontResource(registrationText)->getName();
    const Core::String text =
        formatPattern("/{0} {1} Tf {2} {3} {4} rg ", resourceName, font->getFontSize(), red, green, blue);
    writeFieldText(out, "/DA", text);
}

void PDFFormFieldResource::beginAppearanceContent(XFormObject& appearance) const
{
    if (hasOptionalContent_ && layersAllowed(*trailer()))
        appearance.beginOptionalContent(optionalContentName_);
}

void PDFFormFieldResource::endAppearanceContent(XFormObject& appearance) const
{
    if (hasOptionalContent_ && layersAllowed(*trailer()))
        appearance.endMarkedContent();
}

void PDFFormFieldResource::writeAppearanceObject(const SmartPtr<PDFStream>& out, XFormObject& appearance)
{
    appearance.write(out);
}

} // namespace Drawing::PDF
