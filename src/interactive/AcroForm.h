#pragma once

#include <vector>

#include "document/PDFObject.h"
#include "document/PDFTrailer.h"
#include "drawpdf/drawing/Font.h"

namespace Drawing::PDF {

class PDFFormResource;

// The document's interactive form dictionary (ISO 32000-1, 12.7.2): its default resources, the fonts
// fields use, and its root fields, the form groups the host closed. Created on first use by the
// trailer and written once when the document ends.
class AcroForm : public PDFObject {
public:
    // Only PDFTrailer::ensureAcroForm creates it. Takes the next object number.
    explicit AcroForm(SmartPtr<PDFTrailer> trailer);
    ~AcroForm() override;

    // Registers a field font with the document, so /DR lists every resource of its manager.
    void addFont(SmartPtr<Drawing::Font> font);
    // A closed form group; the AcroForm writes it after itself.
    void addForm(SmartPtr<PDFFormResource> form);

    const std::vector<SmartPtr<PDFFormResource>>& getForms() const noexcept { return forms_; }
    const std::vector<Core::String>& getFontKeys() const noexcept { return fontKeys_; }

    // Writes the AcroForm, then every form with its fields, radio groups and appearance streams. The
    // signature widgets it lists are written by the trailer's file tail.
    void write(SmartPtr<PDFStream> out) override;

private:
    std::vector<SmartPtr<PDFFormResource>> forms_;
    std::vector<Core::String> fontKeys_;
};

} // namespace Drawing::PDF
