#pragma once

#include <cstdint>
#include <string_view>

#include "interactive/PDFFormFieldResource.h"

namespace Drawing::PDF {

class XFormObject;

// What text fields and signature fields share: one widget with an initial value drawn in a form font,
// an optional maximum length and the Multiline, Password and ReadOnly flags (ISO 32000-1, 12.7.4.3).
// The form font is listed in the AcroForm's /DR when the field is made, and /DA names the same
// resource.
class PDFTextFieldBase : public PDFFormFieldResource {
public:
    ~PDFTextFieldBase() override;

    const Core::String& getValue() const noexcept { return value_; }
    std::int32_t getMaxLength() const noexcept { return maxLength_; }
    bool isMultiline() const noexcept { return multiline_; }
    bool isPassword() const noexcept { return password_; }
    const SmartPtr<XFormObject>& getAppearance() const noexcept { return appearance_; }
    // Multiline 4096, Password 8192, ReadOnly 1.
    int getFieldFlags() const noexcept;

    // The widget dictionary, then the appearance with the value.
    void write(SmartPtr<PDFStream> out) override;

protected:
    // A null font throws Core::NullPointerException.
    PDFTextFieldBase(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form, std::uint32_t pageObjectNumber,
                     const Drawing::SizeF& pageSize, const Core::String& name, const Drawing::RectF& rect,
                     SmartPtr<Drawing::Color> foregroundColor, SmartPtr<Drawing::Color> backgroundColor,
                     const Core::String& value, std::int32_t maxLength, bool multiline, bool password,
                     const XFormTriggerList& actions, SmartPtr<Drawing::Font> font, bool editable);

    // "/FT /Tx\n" or "/FT /Sig\n".
    virtual std::string_view fieldTypeEntry() const noexcept = 0;
    // Whether /V holds the value as a text string.
    virtual bool writesValue() const noexcept = 0;

private:
    SmartPtr<XFormObject> appearance_;
    std::uint32_t pageObjectNumber_ = 0;
    Drawing::SizeF pageSize_;
    bool multiline_ = false;
    bool password_ = false;
    Core::String value_;
    std::int32_t maxLength_ = 0;
};

// A text field (/FT /Tx).
class PDFTextFieldResource : public PDFTextFieldBase {
public:
    PDFTextFieldResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form, std::uint32_t pageObjectNumber,
                         const Drawing::SizeF& pageSize, const Core::String& name, const Drawing::RectF& rect,
                         SmartPtr<Drawing::Color> foregroundColor, SmartPtr<Drawing::Color> backgroundColor,
                         const Core::String& value, std::int32_t maxLength, bool multiline, bool password,
                         const XFormTriggerList& actions, SmartPtr<Drawing::Font> font, bool editable);
    ~PDFTextFieldResource() override;

protected:
    std::string_view fieldTypeEntry() const noexcept override { return "/FT /Tx\n"; }
    bool writesValue() const noexcept override { return true; }
};

// A signature field the host draws like a text field (/FT /Sig); unrelated to the document's own
// signing. The value is drawn in the appearance but not written as /V, which in a signature field can
// only be a signature dictionary (ISO 32000-1, 12.7.4.5).
class PDFSignatureFieldResource : public PDFTextFieldBase {
public:
    PDFSignatureFieldResource(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFFormResource> form,
                              std::uint32_t pageObjectNumber, const Drawing::SizeF& pageSize, const Core::String& name,
                              const Drawing::RectF& rect, SmartPtr<Drawing::Color> foregroundColor,
                              SmartPtr<Drawing::Color> backgroundColor, const Core::String& value,
                              std::int32_t maxLength, bool multiline, bool password, const XFormTriggerList& actions,
                              SmartPtr<Drawing::Font> font, bool editable);
    ~PDFSignatureFieldResource() override;

protected:
    std::string_view fieldTypeEntry() const noexcept override { return "/FT /Sig\n"; }
    bool writesValue() const noexcept override { return false; }
};

} // namespace Drawing::PDF
