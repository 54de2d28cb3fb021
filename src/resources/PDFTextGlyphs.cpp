#include "resources/PDFTextGlyphs.h"

#include <algorithm>

#include "platform/fonts/FontScriptIterator.h"
#include "platform/fonts/UnicodeRanges.h"
#include "resources/PDFFontResource.h"

namespace Drawing::PDF {

PDFTextGlyphs::PDFTextGlyphs(const Drawing::FontProgram& program, const Core::String& text, bool rightToLeft)
{
    Drawing::FontScriptIterator iterator(text, rightToLeft);
    runs_.reserve(iterator.getRuns().size());
    for (const Drawing::FontScript& script : iterator.getRuns()) {
        PDFGlyphRun& run = runs_.emplace_back();
        run.script = script;
        run.complex = program.isComplexScript(script);
        if (run.complex) {
            complex_ = true;
            addComplexRun(program, run);
        } else {
            addSimpleRun(program, run);
        }
    }
    // Runs against the paragraph's direction stand in reverse order, and so does the whole line of a
    // right-to-left paragraph (UAX #9, rule L2, for levels up to 2): an Arabic word next to a Hebrew
    // one in a left-to-right paragraph stands to its right.
    for (auto first = runs_.begin(); first != runs_.end();) {
        auto last = first;
        while (last != runs_.end() && last->script.isRTL() != rightToLeft)
            ++last;
        std::reverse(first, last);
        first = last == runs_.end() ? last : last + 1;
    }
    if (rightToLeft)
        std::reverse(runs_.begin(), runs_.end());
}

bool PDFTextGlyphs::empty() const noexcept
{
    return firstGlyph() == nullptr;
}

const PDFGlyph* PDFTextGlyphs::firstGlyph() const noexcept
{
    for (const PDFGlyphRun& run : runs_)
        if (!run.glyphs.empty())
            return &run.glyphs.front();
    return nullptr;
}

void PDFTextGlyphs::addSimpleRun(const Drawing::FontProgram& program, PDFGlyphRun& run)
{
    const std::u16string_view units = run.script.getText().view();
    run.glyphs.reserve(units.size());
    // Each glyph's character, for the kerning pass: one per glyph, decoded once.
    characters_.clear();
    for (std::size_t i = 0; i < units.size();) {
        std::size_t length = 1;
        const char32_t character = Drawing::UnicodeRanges::decode(units, i, length);
        const std::size_t start = i;
        i += length;
        // A lone surrogate stands for no character.
        if (length == 1 && character >= 0xD800 && character <= 0xDFFF)
            continue;
        const std::int32_t id = program.getGlyphIndex(character);
        if (id < 0)
            continue;
        PDFGlyph& glyph = run.glyphs.emplace_back();
        glyph.glyph = id;
        glyph.advance = program.getAdvanceWidth(id);
        glyph.clusterStart = static_cast<std::uint32_t>(start);
        glyph.clusterEnd = static_cast<std::uint32_t>(i);
        characters_.push_back(character);
    }
    // A right-to-left run the shaper does not handle is drawn in reverse character order.
    if (run.script.isRTL()) {
        std::reverse(run.glyphs.begin(), run.glyphs.end());
        std::reverse(characters_.begin(), characters_.end());
    }

    // Kerning between neighbours as they stand, left glyph first. TrueType fonts do not kern next to
    // a space.
    const bool trueType = program.getFontType() == Drawing::FontType::TrueType;
    const std::int32_t unitsPerEm = program.getMetrics().unitsPerEm;
    for (std::size_t i = 1; i < run.glyphs.size(); ++i) {
        const char32_t leftCharacter = characters_[i - 1];
        const char32_t rightCharacter = characters_[i];
        if (trueType && (leftCharacter == U' ' || rightCharacter == U' '))
            continue;
        const Drawing::KerningRecord record
            = program.getKerning(run.glyphs[i - 1].glyph, run.glyphs[i].glyph, Drawing::UnicodeRanges::isMark(rightCharacter));
        if (record.present)
            run.glyphs[i].kerning = -PDFFontResource::scaleToThousand(record.x, unitsPerEm);
    }
}

void PDFTextGlyphs::addComplexRun(const Drawing::FontProgram& program, PDFGlyphRun& run)
{
    const std::vector<Drawing::ShapedGlyph>& shaped = program.shape(run.script);
    const auto textSize = static_cast<std::int32_t>(run.script.getText().length());

    // A cluster runs from its value to the next larger value of the run, or to the end of the text.
    std::vector<std::int32_t> starts;
    starts.reserve(shaped.size());
    for (const Drawing::ShapedGlyph& g : shaped)
        starts.push_back(std::clamp(g.cluster, 0, textSize));
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    run.glyphs.reserve(shaped.size());
    for (const Drawing::ShapedGlyph& g : shaped) {
        if (g.glyphId < 0)
            continue;
        PDFGlyph& glyph = run.glyphs.emplace_back();
        glyph.glyph = g.glyphId;
        glyph.advance = g.xAdvance;
        glyph.xOffset = g.xOffset;
        glyph.yOffset = g.yOffset;
        const std::int32_t start = std::clamp(g.cluster, 0, textSize);
        const auto next = std::upper_bound(starts.begin(), starts.end(), start);
        glyph.clusterStart = static_cast<std::uint32_t>(start);
        glyph.clusterEnd = static_cast<std::uint32_t>(next == starts.end() ? textSize : *next);
    }
    // Glyphs of one cluster stand together.
    for (std::size_t begin = 0; begin < run.glyphs.size();) {
        std::size_t end = begin + 1;
        while (end < run.glyphs.size() && run.glyphs[end].clusterStart == run.glyphs[begin].clusterStart)
            ++end;
        if (end - begin > 1)
            shareCluster(program, run, begin, end);
        begin = end;
    }
}

void PDFTextGlyphs::shareCluster(const Drawing::FontProgram& program, PDFGlyphRun& run, std::size_t begin, std::size_t end)
{
    const std::u16string_view cluster = run.clusterText(run.glyphs[begin]);
    std::vector<char32_t> characters;
    for (std::size_t i = 0, length = 1; i < cluster.size(); i += length)
        characters.push_back(Drawing::UnicodeRanges::decode(cluster, i, length));
    std::vector<bool> taken(characters.size(), false);
    const auto append = [](std::u16string& out, char32_t c) {
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    };
    const auto give = [&run, &append](PDFGlyph& glyph, char32_t c) {
        glyph.text = static_cast<std::int32_t>(run.texts.size());
        append(run.texts.emplace_back(), c);
    };
    // Reading order: left to right, or right to left in a right-to-left run.
    std::vector<PDFGlyph*> order;
    for (std::size_t i = begin; i < end; ++i)
        order.push_back(&run.glyphs[i]);
    if (run.script.isRTL())
        std::reverse(order.begin(), order.end());

    // Each glyph the character the font maps to it, or that part of a character which decomposes into
    // it: the halves of a two-part vowel sign (Tamil, Bengali) stand for its two parts.
    for (PDFGlyph* glyph : order) {
        glyph->text = PDFGlyph::noText;
        const char32_t own = program.getCharacterOfGlyph(glyph->glyph);
        if (own == 0)
            continue;
        // The character itself first, a part of one only where no character is the glyph's own.
        for (std::size_t c = 0; c < characters.size() && glyph->text == PDFGlyph::noText; ++c) {
            if (!taken[c] && characters[c] == own) {
                taken[c] = true;
                give(*glyph, own);
            }
        }
        for (std::size_t c = 0; c < characters.size() && glyph->text == PDFGlyph::noText; ++c) {
            char32_t first = 0;
            char32_t second = 0;
            if (!taken[c] && Drawing::UnicodeRanges::decompose(characters[c], first, second) && (first == own || second == own)) {
                characters[c] = first == own ? second : first;
                give(*glyph, own);
            }
        }
    }

    // What no glyph took, as letters with the marks after them ("र्" of a reph), goes to the glyphs
    // that have no character of their own, in reading order; the last of them takes what is left.
    std::vector<PDFGlyph*> textless;
    for (PDFGlyph* glyph : order)
        if (glyph->text == PDFGlyph::noText)
            textless.push_back(glyph);
    const auto piecesOf = [&](bool marksApart) {
        std::vector<std::u16string> pieces;
        bool afterMark = false;
        for (std::size_t c = 0; c < characters.size(); ++c) {
            if (taken[c])
                continue;
            const bool mark = Drawing::UnicodeRanges::isMark(characters[c]);
            if (pieces.empty() || !(mark && (!marksApart || afterMark)))
                pieces.emplace_back();
            append(pieces.back(), characters[c]);
            afterMark = mark;
        }
        return pieces;
    };
    std::vector<std::u16string> pieces = piecesOf(false);
    // More glyphs than pieces: the marks are glyphs of their own (Arabic shadda and fatha as one glyph
    // over the lam), so they stand apart from their letter and are not read twice.
    if (textless.size() > pieces.size())
        pieces = piecesOf(true);
    if (textless.empty()) {
        // Every glyph has its character: the rest joins the first in reading order.
        if (!pieces.empty()) {
            PDFGlyph& lead = *order.front();
            std::u16string text(run.glyphText(lead));
            for (const std::u16string& piece : pieces)
                text += piece;
            lead.text = static_cast<std::int32_t>(run.texts.size());
            run.texts.push_back(std::move(text));
        }
        return;
    }
    for (std::size_t i = 0; i < textless.size(); ++i) {
        PDFGlyph& glyph = *textless[i];
        std::u16string text;
        if (i < pieces.size()) {
            text = pieces[i];
            if (i + 1 == textless.size())
                for (std::size_t p = i + 1; p < pieces.size(); ++p)
                    text += pieces[p];
        } else if (const char32_t own = program.getCharacterOfGlyph(glyph.glyph)) {
            // More glyphs than letters: the glyph reads as the character it shows elsewhere.
            append(text, own);
        } else {
            // Nothing else to stand for: readers that ignore /ActualText get the cluster's text.
            text = std::u16string(cluster);
        }
        glyph.text = static_cast<std::int32_t>(run.texts.size());
        run.texts.push_back(std::move(text));
    }
}

} // namespace Drawing::PDF
