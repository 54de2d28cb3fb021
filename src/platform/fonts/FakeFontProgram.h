#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/fonts/CharacterMap.h"
#include "platform/fonts/FontProgram.h"

namespace Drawing {

// A font program whose every answer is set by hand, for tests that need exact numbers: glyphs,
// widths, kerning pairs, names, permissions, metrics and table data. Without settings it is a
// TrueType sfnt program named "FakeFont" with 1000 units per em, no glyphs and no tables.
class FakeFontProgram : public FontProgram {
public:
    FakeFontProgram();
    ~FakeFontProgram() override;

    // --- Settings

    void setFontKind(FontKind kind) noexcept { kind_ = kind; }
    void setSfnt(bool sfnt) noexcept { sfnt_ = sfnt; }
    void setFixedCIDMode(bool fixed) noexcept { fixedCIDMode_ = fixed; }
    void setStandard14(bool standard) noexcept { standard14_ = standard; }
    // Returned by getEmbeddableProgram; null (the default) returns the fake itself.
    void setEmbeddableProgram(SmartPtr<FontProgram> program) { embeddable_ = std::move(program); }
    void setPostScriptName(Core::String name) { postScriptName_ = std::move(name); }
    // The metrics as a whole, or through metrics() member by member.
    void setMetrics(FontMetrics metrics) { metrics_ = std::move(metrics); }
    FontMetrics& metrics() noexcept { return metrics_; }
    void setDescriptorValues(DescriptorValues values) noexcept { descriptor_ = values; }
    void setEmbeddingFlags(std::uint16_t fsType) noexcept { fsType_ = fsType; }
    // Maps a character to a glyph, with the glyph's advance width and, when given, its name. The
    // glyph count grows to cover the glyph.
    void setGlyph(char32_t character, std::int32_t glyph, std::int32_t width, std::string name = {});
    void setAdvanceWidth(std::int32_t glyph, std::int32_t width);
    void setGlyphName(std::int32_t glyph, std::string name);
    void setGlyphCount(std::int32_t count) noexcept { glyphCount_ = count; }
    void setKerning(std::int32_t left, std::int32_t right, std::int32_t value);
    void setCID(std::int32_t glyph, std::int32_t cid) { cids_[glyph] = cid; }
    // Overrides the script test for every run (unset: complex scripts of an sfnt program, as the real
    // programs answer).
    void setComplexScript(std::optional<bool> complex) noexcept { complexScript_ = complex; }
    // The shaping of one run text; runs without one are shaped one glyph per character (glyphs of
    // getCharacterGlyphs with their nominal advances, a surrogate's trailing unit dropped), right to
    // left runs reversed into visual order.
    void setShapedRun(const Core::String& text, std::vector<ShapedGlyph> glyphs);
    // The font data as given, replacing data built from tables.
    void setFontData(Core::ByteArray data);
    // Adds or replaces a table; the font data becomes an sfnt of the tables set so far.
    void setTable(std::uint32_t tag, Core::ByteArray table);
    void setType1Lengths(Type1Lengths lengths) noexcept { type1Lengths_ = lengths; }
    // The result of subset; unset, subset returns the font data (or its CFF table).
    void setSubsetResult(Core::ByteArray subset) { subsetResult_ = std::move(subset); }

    // --- What callers asked

    // The glyph lists given to subset, in call order.
    const std::vector<std::vector<std::int32_t>>& getSubsetRequests() const noexcept { return subsetRequests_; }
    // How often a pair's kerning was asked.
    std::size_t getKerningLookups() const noexcept { return kerningLookups_; }

    // --- FontProgram

    FontKind getFontKind() const noexcept override { return kind_; }
    bool isSfntFont() const noexcept override { return sfnt_; }
    bool hasFixedCIDMode() const noexcept override { return fixedCIDMode_; }
    bool isStandard14() const noexcept override { return standard14_; }
    SmartPtr<FontProgram> getEmbeddableProgram() override;
    Core::String getPostScriptName() const override { return postScriptName_; }
    const FontMetrics& getMetrics() const noexcept override { return metrics_; }
    DescriptorValues getDescriptorValues() const override { return descriptor_; }
    std::uint16_t getEmbeddingFlags() const noexcept override { return fsType_; }
    bool isEmbeddable() const noexcept override { return !standard14_ && FontProgram::isEmbeddable(); }
    std::int32_t getGlyphCount() const noexcept override { return glyphCount_; }
    std::int32_t getGlyphIndex(char32_t character) const noexcept override { return characters_.get(character); }
    std::int32_t getAdvanceWidth(std::int32_t glyph) const noexcept override;
    std::int32_t getKerningValue(std::int32_t left, std::int32_t right) const override;
    std::string getGlyphName(std::int32_t glyph) const override;
    char32_t getCharacterOfGlyph(std::int32_t glyph) const noexcept override { return characters_.getCharacter(glyph); }
    std::int32_t getCID(std::int32_t glyph) const override;
    bool isComplexScript(const FontScript& run) const override;
    const Core::ByteArray& getFontData() const noexcept override { return data_; }
    Type1Lengths getType1Lengths() const noexcept override { return type1Lengths_; }
    Core::ByteArray subset(const std::vector<std::int32_t>& glyphs, bool cffTableOnly) const override;

protected:
    std::vector<ShapedGlyph> shapeRun(const FontScript& run) const override;

private:
    void coverGlyph(std::int32_t glyph) noexcept;

    FontKind kind_ = FontKind::TrueType;
    bool sfnt_ = true;
    bool fixedCIDMode_ = false;
    bool standard14_ = false;
    SmartPtr<FontProgram> embeddable_;
    Core::String postScriptName_ = u"FakeFont";
    FontMetrics metrics_;
    DescriptorValues descriptor_;
    std::uint16_t fsType_ = 0;
    std::int32_t glyphCount_ = 0;
    CharacterMap characters_;
    std::unordered_map<std::int32_t, std::int32_t> widths_;
    std::unordered_map<std::int32_t, std::string> names_;
    std::unordered_map<std::uint64_t, std::int32_t> kerning_;
    std::unordered_map<std::int32_t, std::int32_t> cids_;
    std::optional<bool> complexScript_;
    std::map<std::u16string, std::vector<ShapedGlyph>> shapedRuns_;
    std::map<std::uint32_t, Core::ByteArray> tables_;
    Core::ByteArray data_;
    Type1Lengths type1Lengths_;
    std::optional<Core::ByteArray> subsetResult_;
    mutable std::vector<std::vector<std::int32_t>> subsetRequests_;
    mutable std::size_t kerningLookups_ = 0;
};

} // namespace Drawing
