#pragma once

#include <cstdint>
#include <string_view>

#include "document/PDFObject.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFOptionalContent.h"
#include "drawpdf/XFormTriggerAction.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/Font.h"
#include "drawpdf/drawing/Geometry.h"
#include "interactive/PDFFormResource.h"

namespace Drawing::PDF {

class XFormObject;

// The base of every interactive field the library writes (ISO 32000-1, 12.7.3). Apart from radio
// buttons, whose field entries stand on their group, a field is written as one dictionary that is both
// the terminal field and its widget annotation. Fields are built when the host draws them and written
// when the document ends, so everything they write is captured here at construction.
//
// The field rectangle arrives as (x, y, width, height) in 96-dpi pixels, y growing downwards, in page
// coordinates; the widget writes it in points, flipped with its page's height.
class PDFFormFieldResource : public PDFObject {
public:
    // A widget field: keeps the arguments and takes the next object number, so the field is numbered
    // before the appearance streams its class creates next. The form must outlive the field: it is
    // the form that lists and writes it.
    PDFFormFieldResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form, const Core::String& name,
                         const Drawing::RectF& rect, SmartPtr<Drawing::Color> foregroundColor,
                         SmartPtr<Drawing::Color> backgroundColor, const XFormTriggerList& actions, bool editable);
    // A field without a widget of its own (a radio group): no rectangle, no actions.
    PDFFormFieldResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form, const Core::String& name,
                         SmartPtr<Drawing::Color> foregroundColor, SmartPtr<Drawing::Color> backgroundColor,
                         bool editable);
    ~PDFFormFieldResource() override;

    // Draws the field's appearance streams inside the layer (its print flag is not used).
    void setOptionalContent(const PDFOptionalContent& layer);
    // Lists the font in the AcroForm's default resources. Core::NullPointerException without a form.
    void registerFont(SmartPtr<Drawing::Font> font);

    // The additional-actions key of a trigger; empty for a value outside MouseUp to Blur.
    static std::string_view getActionKey(XFormTriggerAction trigger) noexcept;
    // "/AA" with one entry per trigger, the last action given for it whose object number is not -1;
    // nothing without actions.
    void writeAdditionalActions(SmartPtr<PDFStream> out);

    const Core::String& getName() const noexcept { return name_; }
    bool isEditable() const noexcept { return editable_; }
    // The form the field was drawn in; null for radio groups.
    PDFFormResource* getForm() const noexcept { return form_; }
    const XFormTriggerList& getActions() const noexcept { return actions_; }
    const SmartPtr<Drawing::Color>& getForegroundColor() const noexcept { return foregroundColor_; }
    const SmartPtr<Drawing::Color>& getBackgroundColor() const noexcept { return backgroundColor_; }
    // The corners in pixels: (x, y + height) and (x + width, y).
    Drawing::PointF getLowerLeft() const noexcept { return lowerLeft_; }
    Drawing::PointF getUpperRight() const noexcept { return upperRight_; }
    bool hasOptionalContent() const noexcept { return hasOptionalContent_; }
    const Core::String& getOptionalContentName() const noexcept { return optionalContentName_; }

protected:
    // (0, 0, width, height) of the field in points: the bounding box of its appearance streams.
    Drawing::RectF getAppearanceBox() const noexcept;
    // "/Rect [...]": the field in points, flipped with the page height and one point wider on every side.
    void writeWidgetRectangle(PDFStream& out, const Drawing::SizeF& pageSize) const;
    // "/Parent N 0 R" naming the form, whose /Kids list the field (ISO 32000-1, 12.7.3.1: a kid names
    // its parent). Nothing for a field without a form.
    void writeParent(PDFStream& out) const;
    // Opens the object and its dictionary and writes the widget entries every field with a form has:
    // typeEntries ("/Type /Annot" and "/Subtype /Widget"), the parent, the rectangle and "/P" naming the page.
    void beginWidget(PDFStream& out, std::uint32_t pageObjectNumber, const Drawing::SizeF& pageSize,
                     std::string_view typeEntries = "/Type /Annot\n/Subtype /Widget\n");
    // The font of a check mark or radio dot: ZapfDingbats at 0.75 times the smaller side of the box, listed
    // in the AcroForm's /DR when the field's form has one.
    SmartPtr<Drawing::Font> createMarkFont(const Drawing::RectF& box);
    // prefix, the text as a literal string (encrypted with this field's key in an encrypted document),
    // and a line feed: "/T (name)\n" for the prefix "/T ".
    void writeFieldText(const SmartPtr<PDFStream>& out, std::string_view prefix, const Core::String& text);
    // "/DA(/F Tf r g b rg )": sets and activates the font on the appearance, then names the resource
    // that the font's manager gives the registration text, with the foreground colour (black without one).
    void writeDefaultAppearance(const SmartPtr<PDFStream>& out, XFormObject& appearance,
                                const SmartPtr<Drawing::Font>& font, const Core::String& registrationText);

    // Brackets an appearance's drawing routine in the field's layer when it has one.
    void beginAppearanceContent(XFormObject& appearance) const;
    void endAppearanceContent(XFormObject& appearance) const;
    // Runs draw on the appearance inside the field's layer, then writes the appearance.
    template <class Draw>
    void writeAppearance(const SmartPtr<PDFStream>& out, XFormObject& appearance, Draw&& draw)
    {
        beginAppearanceContent(appearance);
        draw(appearance);
        endAppearanceContent(appearance);
        writeAppearanceObject(out, appearance);
    }

private:
    static void writeAppearanceObject(const SmartPtr<PDFStream>& out, XFormObject& appearance);

    // The form lists the field, so a counted reference back would make a cycle that outlives the document.
    PDFFormResource* form_ = nullptr;
    Core::String name_;
    bool editable_ = true;
    XFormTriggerList actions_;
    SmartPtr<Drawing::Color> foregroundColor_;
    SmartPtr<Drawing::Color> backgroundColor_;
    Drawing::PointF lowerLeft_;
    Drawing::PointF upperRight_;
    Core::String optionalContentName_;
    bool hasOptionalContent_ = false;
};

} // namespace Drawing::PDF
