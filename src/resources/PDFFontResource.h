#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/PDFObject.h"
#include "drawpdf/PDFSettings.h"
#include "drawpdf/drawing/Font.h"
#include "platform/fonts/FontProgram.h"

namespace Drawing::PDF {

class PDFFontDescriptor;
class PDFFontResourceManager;

// The PDF font flavour of a resource; the numbers are fixed.
enum class FontResourceKind : std::uint32_t {
    Type0TrueType = 0, // /Type0 over a /CIDFontType2 descendant, two-byte codes equal to glyph ids
    TrueType = 1,      // simple /TrueType font
    Type1 = 2,         // simple /Type1 font with its Type 1 program when allowed
    Type1Standard = 3, // one of the 14 standard fonts, never embedded
    Type1C = 4,        // simple /Type1 font over a compact (CFF) program
    Type0CFF = 5,      // /Type0 over a /CIDFontType0 descendant
};

// One PDF font of a manager. The constructor chooses the flavour from the font program, the settings
// and the document's standard; the glyphs of the texts drawn with it are collected until the document
// ends, when the manager has it written by the writer of its kind.
class PDFFontResource : public PDFObject {
public:
    // The one-byte codes a simple font hands out: 1 to 255.
    static constexpr std::size_t simpleFontCapacity = 255;

    // Refuses a font that forbids embedding under PDF/A and PDF/X (message 24009) before it takes an
    // object number, so a refused font leaves the numbering as it was.
    PDFFontResource(PDFTrailer* trailer, SmartPtr<Drawing::Font> font, SmartPtr<Drawing::FontProgram> program,
                    PDFFontResourceManager* owner);
    ~PDFFontResource() override;

    FontResourceKind getKind() const noexcept { return kind_; }
    // Refuses settings whose standard this resource, as it was decided, cannot meet: a program that
    // forbids embedding (24009), a font written without its program (24060), or under PDF/A a simple
    // TrueType font with its own encoding (24061). Changes nothing.
    void checkStandard(const PDFSettings& settings) const;
    // The simple font of a field appearance (XFormFont): codes of WinAnsiEncoding, widths for all of
    // them and no subset, so a viewer can show any text typed into the field in it.
    bool isFormFont() const noexcept { return formFont_; }
    bool isCIDFont() const noexcept { return kind_ == FontResourceKind::Type0TrueType || kind_ == FontResourceKind::Type0CFF; }
    const Core::String& getName() const noexcept { return name_; }
    void setName(Core::String name) { name_ = std::move(name); }
    const SmartPtr<PDFFontDescriptor>& getDescriptor() const noexcept { return descriptor_; }

    // --- Glyph collection

    bool holdsGlyph(std::int32_t glyph) const { return findEntry(glyph) != nullptr; }
    // Whether the resource can give codes to that many further glyphs.
    bool hasRoomFor(std::size_t newGlyphs) const noexcept;
    std::size_t getGlyphCount() const noexcept { return entries_.size(); }
    // Records a glyph and returns its code. The text is what the glyph stands for in the ToUnicode
    // map, in reading order; empty for none. A glyph keeps the text of its first recording, so the
    // text extracted from what was drawn earlier never changes.
    std::int32_t addGlyph(std::int32_t glyph, std::u16string_view text, bool rightToLeft = false);
    // The code of a collected glyph: glyph id or CID for composite fonts, 1 to 255 for simple fonts,
    // 0 for a glyph a simple font never collected.
    std::int32_t getCharCode(std::int32_t glyph) const;
    // The text the ToUnicode map gives a collected glyph; null for none.
    const std::u16string* getGlyphText(std::int32_t glyph) const;
    // The width of a collected glyph in 1000 units per em, as /W or /Widths give it.
    std::int32_t getGlyphWidth(std::int32_t glyph) const;
    // The collected glyphs in ascending id order.
    std::vector<std::int32_t> getGlyphIds() const;
    // The code of a collected glyph, as addGlyph gives it back, in one array read; false for a glyph
    // never collected.
    bool lookUpCode(std::int32_t glyph, std::int32_t& code) const noexcept
    {
        const Entry* entry = findEntry(glyph);
        if (!entry)
            return false;
        code = entry->code;
        return true;
    }
    // A collected glyph's width and text (as getGlyphWidth and getGlyphText give them) in one lookup,
    // for the text path, which needs both for every glyph; false for a glyph never collected.
    bool lookUpGlyph(std::int32_t glyph, std::int32_t& width, const std::u16string*& text) const noexcept
    {
        const Entry* entry = findEntry(glyph);
        if (!entry)
            return false;
        width = entry->width;
        text = entry->text.empty() ? nullptr : &entry->text;
        return true;
    }

    // --- Writing

    // Writes the font with the objects it owns, by the writer of its kind. embedFontFile is false for
    // every resource after a manager's first: they refer to the font file the first one wrote.
    void writeFont(SmartPtr<PDFStream> out, bool embedFontFile);
    // Font resources are written only through their manager.
    void write(SmartPtr<PDFStream> out) override;

    // The ToUnicode CMap of the collected glyphs (ISO 32000-1, 9.10.3).
    // Readers place the characters of one glyph left to right and then reverse right-to-left lines,
    // so a right-to-left glyph's characters stand in the map in visual order.
    std::string buildToUnicodeCMap() const;
    // The characters of a text in reverse order, surrogate pairs kept whole.
    static std::u16string reverseCharacters(std::u16string_view text);
    // The /CIDSet bitmap: bit 7 - cid % 8 of byte cid / 8 for every CID present, CID 0 included.
    Core::ByteArray buildCIDSet() const;

    // --- Helpers shared with the page and the writers

    // One of the 14 standard font names, any ASCII case.
    static bool isStandard14Font(const Core::String& name);
    // The font's family with ",Bold" and ",Italic" as the style asks, escaped as a PDF name (without
    // the slash).
    static std::string getBaseFontName(const SmartPtr<Drawing::Font>& font);
    // A font-unit value in 1000 units per em, truncated toward zero; unscaled when unitsPerEm is 0.
    static std::int32_t scaleToThousand(std::int32_t value, std::int32_t unitsPerEm) noexcept;
    // The "CFF " table of an sfnt program. Throws message 24017 when there is none or when the table
    // directory or the table reaches past the data.
    static Core::ByteArray extractCFFTable(const Core::ByteArray& data);

private:
    struct Entry {
        std::int32_t glyph;
        std::int32_t code;
        std::int32_t width;
        std::u16string text;
        // Met in a right-to-left run: the map holds its characters in visual order.
        bool rightToLeft;
    };

    FontResourceKind chooseKind() const;
    bool isEmbeddingRequired() const noexcept;
    // Whether the kind writes a font file: the settings, the standard and the program's permission,
    // as they stand when the resource is made.
    bool decideFontFile() const noexcept;
    bool embedsFontFile() const noexcept { return embedFontFile_; }
    // The entries in ascending code order.
    std::vector<const Entry*> entriesByCode() const;

    using Out = SmartPtr<PDFStream>;
    void writeType0(const Out& out, bool embedFontFile);
    void writeTrueType(const Out& out, bool embedFontFile);
    void writeType1(const Out& out, bool embedFontFile);
    void writeType1Standard(const Out& out);
    void writeType1C(const Out& out, bool embedFontFile);
    // The simple kinds' common tail: descriptor, encoding, ToUnicode map and font dictionary.
    void writeSimpleFont(const Out& out, std::string_view subtype, const std::string& baseFont);
    void writeWidths(PDFStream& out) const;
    // Whether a font file must be made: the manager has none yet or this resource writes its own.
    bool needsFontFileData(bool writeStream) const noexcept;
    // Writes the font-file stream, or refers to the one the manager's first resource wrote, and
    // points the descriptor to it.
    void embedFontFile(const Out& out, const Core::ByteArray& data, bool writeStream);
    int writeToUnicode(const Out& out);
    // Inline: the text path asks it for every glyph.
    const Entry* findEntry(std::int32_t glyph) const noexcept
    {
        const auto index = static_cast<std::size_t>(glyph);
        if (glyph < 0 || index >= byGlyph_.size() || byGlyph_[index] == 0)
            return nullptr;
        return &entries_[byGlyph_[index] - 1];
    }
    // The WinAnsiEncoding code of a glyph of a form font, by its name or else by its character; 0 for a
    // glyph the encoding cannot reach.
    std::int32_t getFormFontCode(std::int32_t glyph, std::u16string_view text) const;
    // Glyph ids are 16-bit in every font format the library writes.
    static constexpr std::int32_t maxGlyphId = 0xFFFF;

    SmartPtr<Drawing::Font> font_;
    SmartPtr<Drawing::FontProgram> program_;
    PDFFontResourceManager* owner_ = nullptr;
    FontResourceKind kind_ = FontResourceKind::TrueType;
    bool formFont_ = false;
    bool embedFontFile_ = false;
    std::int32_t unitsPerEm_ = 0;
    SmartPtr<PDFFontDescriptor> descriptor_;
    Core::String name_;
    std::vector<Entry> entries_;
    // Glyph id to its entry's index + 1 (0: not collected): one array read per glyph on the text path.
    std::vector<std::uint32_t> byGlyph_;
};

} // namespace Drawing::PDF
