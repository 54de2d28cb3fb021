#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Geometry.h"
#include "platform/fonts/FontScript.h"
#include "platform/fonts/Type1FontFile.h"

namespace Drawing {

// The flavour a PDF font is written in: Type 1 (/FontFile), TrueType (/FontFile2) or compact
// (/FontFile3). The numbers are fixed.
enum class FontType : std::int32_t {
    Type1 = 0,
    TrueType = 1,
    CFF = 2,
};

// What a font program holds.
enum class FontKind : std::int32_t {
    TrueType,    // sfnt with TrueType outlines ('glyf')
    OpenTypeCFF, // sfnt with a name-keyed "CFF " table, or a bare name-keyed CFF program
    Type1,       // .pfb, .pfa or .t1
    CIDKeyedCFF, // a CID-keyed CFF program, in an sfnt or bare
};

// Metrics in font units (unitsPerEm to the em), y up. unitsPerEm stays the first member.
struct FontMetrics {
    std::int32_t unitsPerEm = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0; // negative below the baseline
    std::int32_t capHeight = 0;
    // The font bounding box.
    std::int32_t xMin = 0;
    std::int32_t xMax = 0;
    std::int32_t yMin = 0;
    std::int32_t yMax = 0;
    // The name PDF calls the font by: the PostScript name, or the standard name of a standard-14 font.
    Core::String fontName;
    std::int32_t xHeight = 0;
    // Dominant vertical stem width; 0 when the program gives none.
    std::int32_t stemV = 0;
    // Degrees counter-clockwise from the vertical: negative for fonts that lean right.
    float italicAngle = 0.0f;
    // OpenType weight class (400 regular, 700 bold).
    std::int32_t weightClass = 400;
};

// Font descriptor flags (ISO 32000-1, 9.8.2, table 123).
namespace FontFlags {
constexpr std::int32_t fixedPitch = 1 << 0;
constexpr std::int32_t serif = 1 << 1;
constexpr std::int32_t symbolic = 1 << 2;
constexpr std::int32_t script = 1 << 3;
constexpr std::int32_t nonsymbolic = 1 << 5;
constexpr std::int32_t italic = 1 << 6;
constexpr std::int32_t allCap = 1 << 16;
constexpr std::int32_t smallCap = 1 << 17;
constexpr std::int32_t forceBold = 1 << 18;
} // namespace FontFlags

// The three font-descriptor values a PDF writer takes as they are: flags (FontFlags), StemV and
// XHeight, the last two already in PDF glyph space (1000 units per em). -1 marks a value the program
// does not give.
struct DescriptorValues {
    std::int32_t flags = -1;
    std::int32_t stemV = -1;
    std::int32_t xHeight = -1;

    friend bool operator==(const DescriptorValues&, const DescriptorValues&) = default;
};

// Embedding permissions of the OpenType OS/2 table (fsType).
namespace EmbeddingFlags {
constexpr std::uint16_t usageMask = 0x000F;
// Usage value 2: restricted licence embedding, the font must not be embedded.
constexpr std::uint16_t restrictedLicense = 0x0002;
constexpr std::uint16_t noSubsetting = 0x0100;
constexpr std::uint16_t bitmapOnly = 0x0200;
} // namespace EmbeddingFlags

// Kerning of a glyph pair: present is 1 when the pair kerns, x and y in font units (y is always 0
// for horizontal text).
struct KerningRecord {
    std::int32_t present = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const KerningRecord&, const KerningRecord&) = default;
};

// Placement of one shaped glyph against its nominal advance (getAdvanceWidth), in font units:
// - kind 0: the glyph is drawn moved by (xOffset, yOffset); it advances by its nominal width when both
//   offsets are 0 and not at all otherwise (a mark placed on its base);
// - kind 1: the horizontal offset belongs to the advance: the glyph advances by its nominal width plus
//   xOffset (kerning, cursive joins, marks whose advance the shaper zeroed).
struct GlyphPosition {
    std::int32_t kind = 0;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;

    friend bool operator==(const GlyphPosition&, const GlyphPosition&) = default;
};

// One glyph of a shaped run, as the shaper places it, in font units. cluster is the index (UTF-16
// unit) in the run's text of the first character the glyph came from.
struct ShapedGlyph {
    std::int32_t glyphId = -1;
    std::int32_t cluster = 0;
    std::int32_t xAdvance = 0;
    std::int32_t yAdvance = 0;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;

    friend bool operator==(const ShapedGlyph&, const ShapedGlyph&) = default;
};

// A font program: the metrics, glyphs, kerning, shaping and embedding data of one face of a font file.
// Programs are handed out by ResourceManagerImpl, which keeps one per file and face for a document.
// Glyph lookup, widths and kerning are constant-time per call; a program caches what it computes and
// is used from one thread at a time, like the document it belongs to.
class FontProgram : public Core::Object {
public:
    ~FontProgram() override;

    // --- What the program is

    virtual FontKind getFontKind() const noexcept = 0;
    // Type 1 for Type 1 programs, TrueType for TrueType outlines, CFF for both CFF kinds.
    FontType getFontType() const noexcept;
    // In an sfnt container (TrueType or OpenType), so it can be subset and tables can be read.
    virtual bool isSfntFont() const noexcept = 0;
    bool isCIDKeyed() const noexcept { return getFontKind() == FontKind::CIDKeyedCFF; }
    // The program fixes whether a PDF font over it is composite (CID-keyed programs must be).
    virtual bool hasFixedCIDMode() const noexcept { return isCIDKeyed(); }
    // One of the 14 standard fonts that every PDF reader has: never embedded, metrics.fontName is the
    // standard name ("Helvetica-Bold").
    virtual bool isStandard14() const noexcept { return false; }
    // The program to embed in place of this one: the URW program behind a standard-14 font (same
    // glyph ids, widths and kerning, its own PostScript name, embeddable), this program otherwise.
    virtual SmartPtr<FontProgram> getEmbeddableProgram();
    virtual Core::String getPostScriptName() const = 0;
    virtual const FontMetrics& getMetrics() const noexcept = 0;
    virtual DescriptorValues getDescriptorValues() const = 0;

    // --- Embedding permission (OpenType OS/2 fsType)

    virtual std::uint16_t getEmbeddingFlags() const noexcept = 0;
    // False for restricted-licence and bitmap-only fonts, and for standard-14 fonts.
    virtual bool isEmbeddable() const noexcept;
    // False when the font may only be embedded whole.
    bool isSubsettable() const noexcept { return !(getEmbeddingFlags() & EmbeddingFlags::noSubsetting); }

    // --- Glyphs (font units)

    virtual std::int32_t getGlyphCount() const noexcept = 0;
    // The glyph of a character (a Unicode scalar value), -1 when the font lacks it.
    virtual std::int32_t getGlyphIndex(char32_t character) const noexcept = 0;
    // One entry per UTF-16 unit: the glyph of the character starting there, -1 for the trailing unit of
    // a surrogate pair, for a lone surrogate and for characters the font lacks.
    void getCharacterGlyphs(std::u16string_view text, std::vector<std::int32_t>& glyphs) const;
    // The glyphs of a run. With characterGlyphs, or when the run is no complex script for this
    // program (isComplexScript), one per UTF-16 unit as getCharacterGlyphs gives them, in logical
    // order. Otherwise the shaper's glyphs from the rightmost to the leftmost (shape in reverse; for a
    // right-to-left run that is its reading order), with -1 for a character the font lacks: drawn from
    // the last to the first with the pen moving right, they stand where the shaper put them.
    std::vector<std::int32_t> getGlyphs(const FontScript& run, bool characterGlyphs) const;
    // The nominal advance; 0 for -1 and for glyph ids past the font's.
    virtual std::int32_t getAdvanceWidth(std::int32_t glyph) const noexcept = 0;
    // Kerning between two glyphs; a mark (rightIsMark: the right glyph's character is a combining
    // mark) never kerns.
    KerningRecord getKerning(std::int32_t left, std::int32_t right, bool rightIsMark) const;
    // The kerning value of a pair, 0 when the pair does not kern.
    virtual std::int32_t getKerningValue(std::int32_t left, std::int32_t right) const = 0;
    // The glyph's name: from the font ('post' table, CFF charset, Type 1 CharStrings), else the AGL
    // name of its character ("uni0416" style where the AGL has none), else "glyphN". Always a valid
    // PDF name of printable ASCII without delimiters.
    virtual std::string getGlyphName(std::int32_t glyph) const = 0;
    // The smallest character that maps to the glyph, 0 when none does.
    virtual char32_t getCharacterOfGlyph(std::int32_t glyph) const noexcept = 0;
    // The CID of a glyph of a CID-keyed program; the glyph id itself for other programs.
    virtual std::int32_t getCID(std::int32_t glyph) const;
    // The character a glyph of a run stands for (one UTF-16 unit, for ToUnicode): the character that
    // maps to the glyph, when it is in the glyph's cluster, else the first unit of the cluster; for a
    // glyph the run's shaping does not hold, the character that maps to it; 0 for none.
    char16_t getCharForGlyph(const FontScript& run, std::int32_t glyph) const;

    // --- Shaping

    // The run must be shaped: its script joins, reorders or stacks glyphs, and the program carries
    // the layout tables for it (sfnt fonts only).
    virtual bool isComplexScript(const FontScript& run) const;
    // The run shaped with the program's layout tables, glyphs in visual order. The last few runs are
    // cached, so asking again for the same run does not shape again; the result stays valid until
    // another run is shaped.
    const std::vector<ShapedGlyph>& shape(const FontScript& run) const;
    // One record per glyph of getGlyphs(run, false), in the same order (rightmost first), from the
    // run's shaping; all kind 0 and zero for a run that is no complex script.
    std::vector<GlyphPosition> getGlyphPositions(const FontScript& run, const std::vector<std::int32_t>& glyphs) const;
    // Width and height of a text at a font size (points): advances, kerning and shaping of each run;
    // the height is ascent minus descent.
    SizeF measureString(const Core::String& text, float fontSize) const;

    // --- Embedding data

    // The program in the form a PDF font file holds: a face of a collection as a standalone sfnt, a
    // Type 1 program without segment headers and with a binary encrypted part.
    virtual const Core::ByteArray& getFontData() const = 0;
    // The same bytes where they lie, without a copy.
    virtual std::span<const std::uint8_t> getFontBytes() const
    {
        const Core::ByteArray& data = getFontData();
        return {data.data(), data.size()};
    }
    // Lengths of the three parts of a Type 1 program (/Length1 to /Length3); zeros for other kinds.
    virtual Type1Lengths getType1Lengths() const noexcept { return {}; }
    std::int32_t getType1Length1() const noexcept { return getType1Lengths().clear; }
    std::int32_t getType1Length2() const noexcept { return getType1Lengths().encrypted; }
    std::int32_t getType1Length3() const noexcept { return getType1Lengths().trailer; }
    // A subset that keeps the given glyphs under their ids (other glyphs are emptied), with the
    // layout tables GSUB, GPOS and GDEF dropped and the cmap entries and hinting of the kept glyphs
    // left in. Glyph 0 keeps its outline only when it is asked for. With cffTableOnly, the subset's
    // "CFF " table alone (empty for TrueType outlines). A font that forbids subsetting, and a
    // non-sfnt program, give the whole program (or its CFF table). Empty when subsetting fails.
    virtual Core::ByteArray subset(const std::vector<std::int32_t>& glyphs, bool cffTableOnly) const = 0;
    // The bytes of an sfnt table ('CFF ', 'OS/2'), empty when there is none.
    Core::ByteArray getTable(std::uint32_t tag) const;
    // The "CFF " table of an sfnt program, a bare CFF program whole, empty otherwise.
    Core::ByteArray getCFFTable() const;

protected:
    FontProgram() = default;
    // A name a glyph can have in a PDF name object: printable ASCII without delimiters, at most 127
    // bytes (ISO 32000-1, 7.3.5 and Annex C).
    static bool isUsableGlyphName(std::string_view name) noexcept;
    // The AGL name of the glyph's character, or "glyphN" for a glyph no character maps to.
    static std::string fallbackGlyphName(std::int32_t glyph, char32_t character);
    // Shapes a run, not cached; shape caches the results.
    virtual std::vector<ShapedGlyph> shapeRun(const FontScript& run) const = 0;

private:
    struct ShapedRun {
        FontScript run;
        std::vector<ShapedGlyph> glyphs;
        // The character of each glyph (getCharForGlyph), filled on first use.
        std::unordered_map<std::int32_t, char16_t> characters;
        bool charactersKnown = false;
    };
    ShapedRun& shapedRun(const FontScript& run) const;
    static constexpr std::size_t shapedRunsKept = 4;

    mutable std::vector<ShapedRun> shapedRuns_;
    mutable std::size_t nextShapedRun_ = 0;
};

} // namespace Drawing
