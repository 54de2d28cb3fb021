#pragma once

#include <string>
#include <vector>

#include "drawpdf/PDFSettings.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Font.h"

namespace Drawing {
class FontProgram;
}

namespace Drawing::PDF {

class PDFFontResource;
class PDFStream;
class PDFTextGlyphs;
class PDFTrailer;

// The PDF fonts of one host font in one document. It holds the font program and hands out the font
// resources that carry the glyphs of the texts drawn with the font: one composite font, or as many
// simple fonts of 255 codes as the texts need. All of them are written at the end of the document,
// sharing one font file.
class PDFFontResourceManager : public Core::Object {
public:
    // Takes the font program from the document's resource manager. A standard-14 font is replaced by
    // its embeddable URW program under PDF/A and PDF/X, where every font is embedded. Writes nothing
    // and takes no object number.
    PDFFontResourceManager(PDFTrailer* trailer, SmartPtr<Drawing::Font> font);
    // Over a program the caller chose, as it is.
    PDFFontResourceManager(PDFTrailer* trailer, SmartPtr<Drawing::Font> font, SmartPtr<Drawing::FontProgram> program);
    ~PDFFontResourceManager() override;

    // Refuses settings whose standard a resource made so far cannot meet (PDFFontResource::checkStandard).
    void checkStandard(const PDFSettings& settings) const;

    // The registry's name prefix ("F1"); resources add a separator and their index ("F1_0").
    void setName(Core::String name) { name_ = std::move(name); }
    const Core::String& getName() const noexcept { return name_; }
    // The font's hash key, the registry key; fixed when the manager is made.
    const Core::String& getHashKey() const noexcept { return key_; }
    Core::String getKey() const { return key_; }
    const SmartPtr<Drawing::Font>& getFont() const noexcept { return font_; }
    const SmartPtr<Drawing::FontProgram>& getFontProgram() const noexcept { return program_; }
    const std::vector<SmartPtr<PDFFontResource>>& getResources() const noexcept { return resources_; }
    // Whether the resources are composite fonts with two-byte codes. Creates the first resource when
    // there is none yet, since the kind is the resource's.
    bool isCIDFont();

    // Collects the glyphs of a text: each glyph gets the index of the resource that holds it and its
    // code there. A text goes to the first resource that can take all of its glyphs; a text that no
    // resource can take whole is spread over the last resource and new ones, so no simple font ever
    // needs a code above 255. There is always a resource afterwards.
    void collectGlyphs(PDFTextGlyphs& glyphs);
    // The resource that takes the whole text (itemised left to right), with its glyphs collected: for
    // callers that name one font for a text, such as form fields.
    SmartPtr<PDFFontResource> getFontResource(const Core::String& text);

    // The font-file stream the first embedding resource wrote; -1 before.
    int getFontFileObjectNumber() const noexcept { return fontFileObjectNumber_; }
    void setFontFileObjectNumber(int number) noexcept { fontFileObjectNumber_ = number; }

    // Writes every resource in creation order; a manager without resources writes nothing.
    void write(SmartPtr<PDFStream> out);

private:
    PDFFontResource& addResource();

    PDFTrailer* trailer_ = nullptr;
    SmartPtr<Drawing::Font> font_;
    SmartPtr<Drawing::FontProgram> program_;
    Core::String key_;
    Core::String name_;
    std::vector<SmartPtr<PDFFontResource>> resources_;
    int fontFileObjectNumber_ = -1;
};

} // namespace Drawing::PDF
