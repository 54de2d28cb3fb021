#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "drawpdf/core/String.h"
#include "platform/fonts/FontProgram.h"
#include "platform/fonts/FontScript.h"

namespace Drawing::PDF {

// One glyph of a text as a page draws it.
struct PDFGlyph {
    std::int32_t glyph = 0;
    // Font units: the shaped advance in complex runs, the nominal one in simple runs.
    std::int32_t advance = 0;
    // Font units, y up; only the shaper moves glyphs off the pen position.
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
    // The TJ number before the glyph in thousandths of an em: the kerning negated, so positive
    // numbers tighten (ISO 32000-1, 9.4.3).
    std::int32_t kerning = 0;
    // The glyph's cluster: the UTF-16 units of the run's text it stands for.
    std::uint32_t clusterStart = 0;
    std::uint32_t clusterEnd = 0;
    // What the glyph stands for in the ToUnicode map: the whole cluster (wholeCluster), nothing
    // (noText), or an entry of its run's texts.
    static constexpr std::int32_t wholeCluster = -1;
    static constexpr std::int32_t noText = -2;
    std::int32_t text = wholeCluster;
    // Filled when the glyphs are collected: the manager's resource that holds the glyph (an index
    // into its resources) and the glyph's code there.
    std::uint32_t resource = 0;
    std::int32_t code = 0;
};

// One script run of a text, its glyphs from left to right as they stand on the page.
struct PDFGlyphRun {
    Drawing::FontScript script;
    // Shaped: the glyphs stand where the shaper placed them and carry no kerning.
    bool complex = false;
    std::vector<PDFGlyph> glyphs;
    // The texts of glyphs that stand for part of a cluster.
    std::vector<std::u16string> texts;

    std::u16string_view clusterText(const PDFGlyph& glyph) const noexcept
    {
        return script.getText().view().substr(glyph.clusterStart, glyph.clusterEnd - glyph.clusterStart);
    }
    std::u16string_view glyphText(const PDFGlyph& glyph) const noexcept
    {
        if (glyph.text == PDFGlyph::wholeCluster)
            return clusterText(glyph);
        if (glyph.text == PDFGlyph::noText)
            return {};
        return texts[static_cast<std::size_t>(glyph.text)];
    }
};

// The glyphs of one text in one font program: itemised once and each complex run shaped once, so that
// the glyphs a font resource collects are exactly the glyphs the page draws. Characters the program
// lacks have no glyph here.
class PDFTextGlyphs {
public:
    PDFTextGlyphs(const Drawing::FontProgram& program, const Core::String& text, bool rightToLeft);

    // The runs in drawing order, left to right: reversed for a right-to-left paragraph.
    const std::vector<PDFGlyphRun>& getRuns() const noexcept { return runs_; }
    std::vector<PDFGlyphRun>& runs() noexcept { return runs_; }
    bool hasComplexRun() const noexcept { return complex_; }
    bool empty() const noexcept;
    // The first glyph drawn, null when there is none.
    const PDFGlyph* firstGlyph() const noexcept;

private:
    void addSimpleRun(const Drawing::FontProgram& program, PDFGlyphRun& run);
    void addComplexRun(const Drawing::FontProgram& program, PDFGlyphRun& run);
    // Shares a cluster's characters among its glyphs, so that every glyph stands for some text: each
    // glyph the character the font maps to it, the others what is left.
    static void shareCluster(const Drawing::FontProgram& program, PDFGlyphRun& run, std::size_t begin, std::size_t end);

    std::vector<PDFGlyphRun> runs_;
    bool complex_ = false;
    // The characters of the simple run being built, one per glyph.
    std::vector<char32_t> characters_;
};

} // namespace Drawing::PDF
