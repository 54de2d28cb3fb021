#pragma once

#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/Font.h"
#include "drawpdf/drawing/Geometry.h"
#include "interactive/XFormFont.h"
#include "page/PDFXObject.h"

namespace Drawing::PDF {

// The normal appearance of a field widget (/AP /N, ISO 32000-1, 12.5.5): a form XObject of the
// widget's size in points, drawn through the page members like any fragment. The field creates it
// and calls the one drawing routine of its kind when it writes itself, then writes the appearance.
class XFormObject : public PDFXObject {
public:
    // Field kinds; stored for the field, not read by the routines.
    static constexpr int textKind = 0;
    static constexpr int radioKind = 1;
    static constexpr int checkBoxKind = 2;
    static constexpr int buttonKind = 3;

    // Push, submit, text and signature fields: text is the button caption (empty for text fields),
    // drawn in a form font copied from font. A null font throws before anything is numbered.
    XFormObject(PDFTrailer* trailer, const Drawing::RectF& rect, SmartPtr<Drawing::Color> foreground,
                SmartPtr<Drawing::Color> background, int kind, const Core::String& text, SmartPtr<Drawing::Font> font,
                bool on);
    // Check boxes and radio buttons, once for the on and once for the off state; the field sets the
    // mark's font on the appearance itself.
    XFormObject(PDFTrailer* trailer, const Drawing::RectF& rect, SmartPtr<Drawing::Color> foreground,
                SmartPtr<Drawing::Color> background, int kind, bool on);
    ~XFormObject() override;

    Drawing::RectF getRect() const noexcept { return rect_; }
    SmartPtr<XFormFont> getFont() const { return font_; }
    SmartPtr<Drawing::Color> getForegroundColor() const { return foregroundColor_; }
    SmartPtr<Drawing::Color> getBackgroundColor() const { return backgroundColor_; }
    int getKind() const noexcept { return kind_; }
    bool isOn() const noexcept { return on_; }

    // Each routine changes the appearance's graphics state and runs once per appearance.

    // The ZapfDingbats check ("4") centred in the box, in the font the caller set; nothing when off.
    void drawCheckMark();
    // A dot of 0.3 times the smaller half side in the centre; nothing when off.
    void drawRadioDot();
    // Grey frame on white, a shaded face (tinted with the background colour) and the centred caption.
    // Shrinks the rectangle to the face.
    void drawButtonFace();
    // The value in the form font inside "/Tx BMC" ... "EMC", the marked content viewers replace when
    // the user edits the field (ISO 32000-1, 12.7.3.3). A multiline value is drawn line by line.
    void drawTextValue(Core::String value, bool multiline);

private:
    // The foreground colour, black when the field has none.
    SmartPtr<Drawing::Color> markColor() const;

    Core::String text_;
    Drawing::RectF rect_;
    int kind_ = textKind;
    bool on_ = false;
    SmartPtr<Drawing::Color> foregroundColor_;
    SmartPtr<Drawing::Color> backgroundColor_;
    SmartPtr<XFormFont> font_;
};

} // namespace Drawing::PDF
