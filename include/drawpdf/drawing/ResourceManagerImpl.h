#pragma once

#include <memory>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Font.h"

namespace Drawing {

class FontProgram;

// The fonts a document draws with. A host registers its own font files under family names; every
// other family is looked up among the system's fonts (fontconfig), and the 14 standard PDF fonts
// ("Helvetica", "Times-Roman", "Courier", "Symbol", "ZapfDingbats" and their variants) are built in.
// A family that none of these has is an error, never another family in its place. A document hands
// out its manager through IOutputContext::getResourceManager; register fonts before drawing with them.
class DRAWPDF_API ResourceManager : public Core::Object {
public:
    ~ResourceManager() override;

    // Registers a font file as the face of family at weight (OpenType scale, 400 regular, 700 bold)
    // and style: TrueType or OpenType (.ttf, .otf), a face of a collection (.ttc, faceIndex from 0), or
    // a Type 1 program (.pfb, .pfa, .t1), whose .afm next to it gives widths and kerning. The file is
    // read when a font first needs it. Several files may be registered under one family, one per
    // weight and style; the closest one serves a request. A later registration of the same family,
    // weight and style replaces the earlier one for fonts not used yet.
    virtual void registerFontFile(const Core::String& family, const Core::String& path, int weight = Font::normalWeight,
        FontStyle style = FontStyle::Normal, int faceIndex = 0)
        = 0;
    // As registerFontFile, with the font file's bytes.
    virtual void registerFontData(const Core::String& family, const Core::ByteArray& data,
        int weight = Font::normalWeight, FontStyle style = FontStyle::Normal, int faceIndex = 0)
        = 0;

protected:
    ResourceManager() = default;
};

// The resource manager of a document: resolves each Drawing::Font to its font program and keeps one
// program per font file and face for the document's life.
class DRAWPDF_API ResourceManagerImpl : public ResourceManager {
public:
    ResourceManagerImpl();
    ~ResourceManagerImpl() override;
    ResourceManagerImpl(const ResourceManagerImpl&) = delete;
    ResourceManagerImpl& operator=(const ResourceManagerImpl&) = delete;

    void registerFontFile(const Core::String& family, const Core::String& path, int weight = Font::normalWeight,
        FontStyle style = FontStyle::Normal, int faceIndex = 0) override;
    void registerFontData(const Core::String& family, const Core::ByteArray& data, int weight = Font::normalWeight,
        FontStyle style = FontStyle::Normal, int faceIndex = 0) override;
    // The folder of the URW base-35 Type 1 programs (.t1) and metrics (.afm) behind the standard
    // fonts; Debian's /usr/share/fonts/type1/urw-base35 by default.
    void setStandardFontDirectory(const Core::String& directory);

    // For the library's PDF side (the program's class is internal). The program of a font, in this
    // order: a font the host registered under its family (any ASCII case), a standard font for the 14
    // standard names and their families, a system font whose fontconfig family equals the requested
    // one. Bold means a weight from Font::boldThreshold on; italic and oblique styles both pick the
    // slanted standard variant. Throws Core::Exception naming the family when none has it, and
    // Core::IOException or Core::Exception when the font file cannot be read.
    SmartPtr<FontProgram> getFont(const SmartPtr<Font>& font);
    SmartPtr<FontProgram> getFont(const Core::String& family, int weight, FontStyle style);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace Drawing
