#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/fonts/AfmMetrics.h"
#include "platform/fonts/CharacterMap.h"
#include "platform/fonts/FontProgram.h"
#include "platform/fonts/OpenTypeKerning.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;
struct hb_buffer_t;

namespace Drawing {

// The bytes of a font file and where they came from.
struct FontSource {
    // The file as read: TrueType, OpenType, a collection, Type 1 (.pfb, .pfa, .t1) or bare CFF.
    Core::ByteArray data;
    // Or the file's bytes read in place (a mapped file, a host's registered bytes), which the
    // keeper holds for as long as any program over them lives; data is then unused.
    std::span<const std::uint8_t> held;
    std::shared_ptr<const void> keeper;
    // The face of a collection; 0 for other files.
    int faceIndex = 0;
    // The AFM text of a Type 1 program (widths, kerning, metrics); may be empty.
    Core::ByteArray afm;
    // A path or a description, for error texts.
    Core::String origin;
};

// The font program of one face, read with FreeType (metrics, glyph names, widths), shaped with
// HarfBuzz, subset with hb-subset, kerned from its own tables (sfnt) or its AFM (Type 1).
class FreeTypeFontProgram : public FontProgram {
public:
    // Reads a font program. Throws Core::Exception naming the origin when the data is no font
    // FreeType can read, is a bitmap font, or has no such face; with message 24073 when an sfnt
    // program's required tables are broken or its only outlines are CFF2.
    static SmartPtr<FreeTypeFontProgram> load(FontSource source);
    // A standard-14 font over the URW program that stands in for it: metrics.fontName is the standard
    // name, it is never embeddable, and getEmbeddableProgram gives the URW program itself.
    static SmartPtr<FreeTypeFontProgram> loadStandard(FontSource source, Core::String standardName);

    ~FreeTypeFontProgram() override;
    FreeTypeFontProgram(const FreeTypeFontProgram&) = delete;
    FreeTypeFontProgram& operator=(const FreeTypeFontProgram&) = delete;

    FontKind getFontKind() const noexcept override { return kind_; }
    bool isSfntFont() const noexcept override { return sfnt_; }
    bool isStandard14() const noexcept override { return !standardName_.empty(); }
    SmartPtr<FontProgram> getEmbeddableProgram() override;
    Core::String getPostScriptName() const override { return postScriptName_; }
    const FontMetrics& getMetrics() const noexcept override { return metrics_; }
    DescriptorValues getDescriptorValues() const override { return descriptor_; }
    std::uint16_t getEmbeddingFlags() const noexcept override { return fsType_; }
    bool isEmbeddable() const noexcept override { return !isStandard14() && FontProgram::isEmbeddable(); }
    std::int32_t getGlyphCount() const noexcept override { return glyphCount_; }
    std::int32_t getGlyphIndex(char32_t character) const noexcept override { return characters_.get(character); }
    std::int32_t getAdvanceWidth(std::int32_t glyph) const noexcept override
    {
        return glyph >= 0 && static_cast<std::size_t>(glyph) < widths_.size() ? widths_[static_cast<std::size_t>(glyph)]
                                                                              : 0;
    }
    std::int32_t getKerningValue(std::int32_t left, std::int32_t right) const override;
    std::string getGlyphName(std::int32_t glyph) const override;
    char32_t getCharacterOfGlyph(std::int32_t glyph) const noexcept override { return characters_.getCharacter(glyph); }
    std::int32_t getCID(std::int32_t glyph) const override;
    const Core::ByteArray& getFontData() const override;
    std::span<const std::uint8_t> getFontBytes() const noexcept override { return shared_->bytes(); }
    Type1Lengths getType1Lengths() const noexcept override { return shared_->type1Lengths; }
    Core::ByteArray subset(const std::vector<std::int32_t>& glyphs, bool cffTableOnly) const override;

protected:
    std::vector<ShapedGlyph> shapeRun(const FontScript& run) const override;

private:
    // What a program and its embeddable twin share: the program bytes in PDF form and the AFM.
    struct Shared {
        // The program is either its own bytes or bytes read in place, which the keeper holds.
        Core::ByteArray program;
        std::span<const std::uint8_t> held;
        std::shared_ptr<const void> keeper;
        // A copy of held bytes, made the first time a caller needs them as a ByteArray.
        mutable std::once_flag copied;
        mutable Core::ByteArray copy;
        Type1Lengths type1Lengths;
        AfmMetrics afm;
        bool hasAfm = false;
        Core::String origin;

        std::span<const std::uint8_t> bytes() const noexcept
        {
            return keeper ? held : std::span<const std::uint8_t>(program.data(), program.size());
        }
    };

    FreeTypeFontProgram(std::shared_ptr<const Shared> shared, Core::String standardName);
    static std::shared_ptr<const Shared> prepare(FontSource source);

    void openFace();
    void readKind();
    void readCharacters();
    void readWidths();
    void readKerning();
    void readMetrics();
    void readDescriptor();
    // Bounds of a glyph's outline in font units; false when the font lacks the character.
    bool glyphBounds(char32_t character, std::int32_t& yMin, std::int32_t& yMax) const;
    std::int32_t fromAfmUnits(std::int32_t value) const noexcept;
    hb_font_t* harfBuzzFont() const;
    [[noreturn]] void fail(const char* what) const;
    [[noreturn]] void refuseProgram(const char* reason, int line) const;
    void checkGlyphs();

    std::shared_ptr<const Shared> shared_;
    Core::String standardName_;
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;

    FontKind kind_ = FontKind::TrueType;
    bool sfnt_ = false;
    bool symbolicCmap_ = false;
    std::uint16_t fsType_ = 0;
    std::int32_t glyphCount_ = 0;
    Core::String postScriptName_;
    FontMetrics metrics_;
    DescriptorValues descriptor_;
    CharacterMap characters_;
    std::vector<std::int32_t> widths_;
    OpenTypeKerning openTypeKerning_;
    std::unordered_map<std::uint64_t, std::int32_t> afmKerning_;
    // Pairs looked up in the font's tables, direct-mapped: text asks for the same few pairs again and
    // again. A slot's key is left << 16 | right; glyph 0xFFFF does not exist, so all ones is empty.
    struct KerningSlot {
        std::uint32_t pair = 0xFFFFFFFFu;
        std::int32_t value = 0;
    };
    static constexpr std::size_t kerningSlotCount = 4096;
    mutable std::vector<KerningSlot> kerningSlots_;
    mutable SmartPtr<FontProgram> embeddable_;

    mutable hb_blob_t* hbBlob_ = nullptr;
    mutable hb_face_t* hbFace_ = nullptr;
    mutable hb_font_t* hbFont_ = nullptr;
    mutable hb_buffer_t* hbBuffer_ = nullptr;
};

} // namespace Drawing
