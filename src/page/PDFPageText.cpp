// Text on pages: one text object per drawText call, in the fonts of the graphics state.
#include <algorithm>

#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "page/PDFPage.h"
#include "platform/fonts/FontScriptIterator.h"
#include "resources/PDFFontResource.h"
#include "resources/PDFFontResourceManager.h"
#include "resources/PDFTextGlyphs.h"

namespace Drawing::PDF {

namespace {

// Font units to text space at the size; a font that gives no units per em takes Type 1's 1000.
float unitScaleOf(const Drawing::FontMetrics& metrics, float fontSize) noexcept
{
    return fontSize / static_cast<float>(metrics.unitsPerEm > 0 ? metrics.unitsPerEm : 1000);
}

// Writes the glyphs of one text into a drawing block. Codes go into TJ arrays (simple runs) or one
// "Tj" per glyph (shaped runs); a glyph held by another resource of the manager gets its own "Tf".
// Where the ToUnicode map cannot give a cluster's text back (reordered or split clusters, a glyph
// first met under another character) the cluster is marked with its /ActualText (ISO 32000-1,
// 14.9.4).
class TextWriter {
public:
    TextWriter(std::string& out, const PDFFontResourceManager& manager, float fontSize, float spacing)
        : out_(out), resources_(manager.getResources()), fontSize_(fontSize), spacing_(spacing),
          composite_(resources_.front()->isCIDFont()),
          unitScale_(unitScaleOf(manager.getFontProgram()->getMetrics(), fontSize))
    {
    }

    // "/F1_0 12 Tf" when the resource is not the current one.
    void writeFontSelection(std::uint32_t resource)
    {
        if (resource == current_)
            return;
        const bool inArray = arrayOpen_;
        if (inArray)
            closeArray();
        current_ = resource;
        Core::Format::append(out_, "/{0} {1} Tf\n", resources_[resource]->getName(), fontSize_);
        if (inArray)
            openArray();
    }

    // Text without shaped runs: every run in one text array.
    void writeSimpleText(const PDFTextGlyphs& glyphs)
    {
        openArray();
        for (const PDFGlyphRun& run : glyphs.getRuns())
            encodeSimpleRun(run);
        closeArray();
    }

    // Text with shaped runs: each run moves the line start to where the next one begins.
    void writeMixedText(const PDFTextGlyphs& glyphs)
    {
        for (const PDFGlyphRun& run : glyphs.getRuns()) {
            if (run.complex) {
                encodeComplexRun(run);
                continue;
            }
            if (run.glyphs.empty())
                continue;
            writeFontSelection(run.glyphs.front().resource);
            openArray();
            const float advance = encodeSimpleRun(run);
            closeArray();
            Core::Format::append(out_, "{0} 0 Td\n", advance);
        }
    }

private:
    // The codes of a run with their kerning numbers; returns the run's advance as the reader computes
    // it from the TJ array: widths and kerning in thousandths of the font size, and the character
    // spacing once per glyph (ISO 32000-1, 9.4.4).
    float encodeSimpleRun(const PDFGlyphRun& run)
    {
        std::int64_t thousandths = 0;
        for (const PDFGlyph& glyph : run.glyphs) {
            if (glyph.kerning != 0) {
                closeString();
                Core::Format::append(out_, "{0}", glyph.kerning);
                thousandths -= glyph.kerning;
            }
            writeFontSelection(glyph.resource);
            const PDFFontResource& resource = *resources_[glyph.resource];
            std::int32_t width = 0;
            const std::u16string* text = nullptr;
            if (!resource.lookUpGlyph(glyph.glyph, width, text))
                width = resource.getGlyphWidth(glyph.glyph);
            thousandths += width;
            if (givesOtherText(text, run.clusterText(glyph))) {
                closeArray();
                beginActualText(run, glyph);
                openArray();
                appendCode(glyph.code);
                closeArray();
                out_ += "EMC\n";
                openArray();
                continue;
            }
            appendCode(glyph.code);
        }
        closeString();
        return static_cast<float>(thousandths) / 1000.0f * fontSize_ + spacing_ * static_cast<float>(run.glyphs.size());
    }

    // Shaped glyphs cluster by cluster, each shown by itself where the shaper put it: "Td" moves the
    // line start to the glyph, "Tj" shows it, and after the cluster the line start moves on to where
    // the next cluster begins.
    void encodeComplexRun(const PDFGlyphRun& run)
    {
        const std::vector<PDFGlyph>& glyphs = run.glyphs;
        for (std::size_t start = 0; start < glyphs.size();) {
            std::size_t end = start + 1;
            while (end < glyphs.size() && glyphs[end].clusterStart == glyphs[start].clusterStart)
                ++end;
            writeCluster(run, &glyphs[start], &glyphs[end], needsActualText(run, &glyphs[start], &glyphs[end]));
            start = end;
        }
    }

    // Glyphs the shaper left on the pen position come first, then the marks it moved. With an
    // actual text, the first carry the cluster's text and the marks an empty one: readers take the
    // place of a text from the first and last glyph of its span, so marks must not stand in it.
    void writeCluster(const PDFGlyphRun& run, const PDFGlyph* begin, const PDFGlyph* end, bool actualText)
    {
        float pen = 0.0f;
        order_.clear();
        for (const PDFGlyph* glyph = begin; glyph != end; ++glyph) {
            order_.push_back({glyph, pen + static_cast<float>(glyph->xOffset) * unitScale_,
                              static_cast<float>(glyph->yOffset) * unitScale_});
            // Marks the shaper gave no advance get no spacing either: they stay on their base.
            pen += static_cast<float>(glyph->advance) * unitScale_ + (glyph->advance != 0 ? spacing_ : 0.0f);
        }
        std::stable_partition(order_.begin(), order_.end(), [](const Placed& placed) {
            return placed.glyph->xOffset == 0 && placed.glyph->yOffset == 0;
        });
        float x = 0.0f;
        float y = 0.0f;
        bool moved = false; // "Tj" moved the text position away from the line start
        bool marks = false;
        if (actualText)
            beginActualText(run, *order_.front().glyph);
        for (const Placed& placed : order_) {
            const bool mark = placed.glyph->xOffset != 0 || placed.glyph->yOffset != 0;
            if (actualText && mark && !marks && &placed != &order_.front()) {
                out_ += "EMC\n";
                beginActualText({});
            }
            marks = marks || mark;
            writeFontSelection(placed.glyph->resource);
            if (placed.x != x || placed.y != y || moved)
                Core::Format::append(out_, "{0} {1} Td\n", placed.x - x, placed.y - y);
            x = placed.x;
            y = placed.y;
            appendCode(placed.glyph->code);
            // A dropped code shows nothing and leaves the text position where it is.
            if (!stringOpen_) {
                moved = false;
                continue;
            }
            closeString();
            out_ += " Tj\n";
            moved = spacing_ != 0.0f || resources_[placed.glyph->resource]->getGlyphWidth(placed.glyph->glyph) != 0;
        }
        if (actualText)
            out_ += "EMC\n";
        if (pen != x || y != 0.0f || moved)
            Core::Format::append(out_, "{0} {1} Td\n", pen - x, -y);
    }

    // Whether a glyph whose ToUnicode text is text (null for none) gives back something other than
    // its cluster's.
    static bool givesOtherText(const std::u16string* text, std::u16string_view expected) noexcept
    {
        // Most glyphs stand for one unit of text.
        if (text && text->size() == 1 && expected.size() == 1)
            return (*text)[0] != expected[0];
        return !text || *text != expected;
    }

    // Whether the glyphs of a cluster, in reading order, give back something other than its text.
    bool needsActualText(const PDFGlyphRun& run, const PDFGlyph* begin, const PDFGlyph* end) const
    {
        const std::u16string_view expected = run.clusterText(*begin);
        if (end - begin == 1)
            return givesOtherText(resources_[begin->resource]->getGlyphText(begin->glyph), expected);
        // Readers take a glyph moved off the pen position for text on another line.
        for (const PDFGlyph* glyph = begin; glyph != end; ++glyph)
            if (glyph->xOffset != 0 || glyph->yOffset != 0)
                return true;
        std::u16string extracted;
        const auto add = [&](const PDFGlyph& glyph) {
            if (const std::u16string* text = resources_[glyph.resource]->getGlyphText(glyph.glyph))
                extracted += *text;
        };
        if (run.script.isRTL())
            for (const PDFGlyph* glyph = end; glyph-- != begin;)
                add(*glyph);
        else
            for (const PDFGlyph* glyph = begin; glyph != end; ++glyph)
                add(*glyph);
        return extracted != expected;
    }

    // The cluster's text; right to left in visual order, since readers reverse it with the line.
    void beginActualText(const PDFGlyphRun& run, const PDFGlyph& glyph)
    {
        const std::u16string_view cluster = run.clusterText(glyph);
        beginActualText(run.script.isRTL() ? PDFFontResource::reverseCharacters(cluster) : std::u16string(cluster));
    }

    void beginActualText(const std::u16string& text)
    {
        closeString();
        // A hex string needs no escapes; the whole content stream is encrypted, not its strings.
        out_ += "/Span<</ActualText<FEFF";
        for (const char16_t unit : text)
            Core::Format::append(out_, "{0:X04}", static_cast<unsigned>(unit));
        out_ += ">>>BDC\n";
    }

    void appendCode(std::int32_t code)
    {
        // Code 0 of a simple font stands for a glyph the font cannot show: it is dropped, while its
        // kerning number stays.
        if (!composite_ && code == 0)
            return;
        if (!stringOpen_) {
            out_ += composite_ ? '<' : '(';
            stringOpen_ = true;
        }
        // One code per glyph, the hottest line of text drawing: the digits gather in a buffer that
        // goes to the block when the string closes.
        if (codeLength_ + 4 > sizeof codes_)
            flushCodes();
        static constexpr char hex[] = "0123456789ABCDEF";
        const auto value = static_cast<std::uint32_t>(code);
        char* digits = codes_ + codeLength_;
        if (composite_) {
            digits[0] = hex[(value >> 12) & 0xF];
            digits[1] = hex[(value >> 8) & 0xF];
            digits[2] = hex[(value >> 4) & 0xF];
            digits[3] = hex[value & 0xF];
        } else {
            digits[0] = '\\';
            digits[1] = static_cast<char>('0' + ((value >> 6) & 7));
            digits[2] = static_cast<char>('0' + ((value >> 3) & 7));
            digits[3] = static_cast<char>('0' + (value & 7));
        }
        codeLength_ += 4;
    }

    void flushCodes()
    {
        out_.append(codes_, codeLength_);
        codeLength_ = 0;
    }

    // Every write to the block but a code's comes after this, so the codes stay in their place.
    void closeString()
    {
        if (stringOpen_) {
            flushCodes();
            out_ += composite_ ? '>' : ')';
            stringOpen_ = false;
        }
    }

    void openArray()
    {
        out_ += '[';
        arrayOpen_ = true;
    }

    void closeArray()
    {
        closeString();
        out_ += "]TJ\n";
        arrayOpen_ = false;
    }

    std::string& out_;
    const std::vector<SmartPtr<PDFFontResource>>& resources_;
    float fontSize_;
    float spacing_;
    bool composite_;
    float unitScale_ = 1.0f;
    std::uint32_t current_ = ~std::uint32_t{0};
    struct Placed {
        const PDFGlyph* glyph;
        float x;
        float y;
    };
    std::vector<Placed> order_;
    bool arrayOpen_ = false;
    bool stringOpen_ = false;
    char codes_[512];
    std::size_t codeLength_ = 0;
};

} // namespace

void PDFPage::activateFont(SmartPtr<Drawing::Font> font)
{
    const Core::String& key = font->getHashKey();
    // Most texts of a page are in the font of the one before: registered and listed already.
    if (currentFontManager_ && currentFontManager_->getHashKey() == key)
        return;
    PDFTrailer& registry = document();
    if (!registry.hasFont(key))
        registry.addFont(makeSmart<PDFFontResourceManager>(&registry, font));
    currentFontManager_ = registry.getFont(key);
    resources_->addFont(currentFontManager_);
}

bool PDFPage::isComplexText(const Core::String& text) const
{
    const Drawing::FontProgram& program = *currentFontManager_->getFontProgram();
    Drawing::FontScriptIterator runs(text, false);
    while (runs.hasMore())
        if (program.isComplexScript(runs.next()))
            return true;
    return false;
}

void PDFPage::drawText(const Core::String& text, int, float x, float y, float characterSpacing, bool rightToLeft)
{
    const bool stroked = graphicsState_->hasStroke();
    const bool filled = graphicsState_->hasFill();
    if (!stroked && !filled)
        return;
    const SmartPtr<Drawing::Font> font = graphicsState_->getFont();
    if (!font)
        throwAtCodeLocation(Core::Exception(24053), "PDFPage", __LINE__);
    activateFont(font);
    PDFFontResourceManager& manager = *currentFontManager_;
    // Itemised and shaped once: the glyphs collected are the glyphs drawn.
    PDFTextGlyphs glyphs(*manager.getFontProgram(), text, rightToLeft);
    manager.collectGlyphs(glyphs);
    const PDFGlyph* first = glyphs.firstGlyph();
    if (!first)
        return;

    const std::uint32_t mode = stroked && filled ? 2 : (filled ? 0 : 1);
    graphicsState_->setTextRenderMode(mode);
    graphicsState_->setCharacterSpacing(characterSpacing);

    openBlock();
    // A gradient spreads over the text's box: from the pen to the end of the line, ascent to descent.
    Drawing::RectF box;
    if ((filled && isGradient(*graphicsState_->getFill())) || (stroked && isGradient(*graphicsState_->getStroke()->getBrush()))) {
        const Drawing::FontMetrics& metrics = manager.getFontProgram()->getMetrics();
        const float unitScale = unitScaleOf(metrics, font->getFontSize());
        box = Drawing::RectF(x, y - static_cast<float>(metrics.ascent) * unitScale, measureGlyphs(glyphs, characterSpacing),
                             static_cast<float>(metrics.ascent - metrics.descent) * unitScale);
    }
    writeStyle(graphicsState_->getStroke(), graphicsState_->getFill(), &box, &box);
    TextWriter writer(block(), manager, font->getFontSize(), characterSpacing);
    writer.writeFontSelection(first->resource);
    switch (mode) {
    case 0:
        emit("0 Tr\n");
        break;
    case 1:
        emit("1 Tr\n");
        break;
    case 2:
        emit("2 Tr\n");
        break;
    default:
        throwAtCodeLocation(Core::UnreacheableCodeException(u"an unknown text render mode"), "PDFPage", 1001);
    }
    emit("{0} Tc\n", characterSpacing);
    emit("BT\n");
    // The text space is flipped back upright against the host's top-left space.
    if (x == 0.0f && y == 0.0f)
        emit("1 0 0 -1 0 0 Tm\n");
    else
        emit("1 0 0 -1 {0} {1} Tm\n", x, y);
    if (glyphs.hasComplexRun())
        writer.writeMixedText(glyphs);
    else
        writer.writeSimpleText(glyphs);
    // ISO 32000-1, 8.2: no "q" or "Q" inside a text object.
    emit("ET\nQ\n");
    commitBlock();
}

Drawing::SizeF PDFPage::measureString(Core::String text)
{
    if (!graphicsState_->hasStroke() && !graphicsState_->hasFill())
        return {0.0f, 0.0f};
    const SmartPtr<Drawing::Font> font = graphicsState_->getFont();
    activateFont(font);
    PDFFontResourceManager& manager = *currentFontManager_;
    const Drawing::FontProgram& program = *manager.getFontProgram();
    PDFTextGlyphs glyphs(program, text, false);
    manager.collectGlyphs(glyphs);
    const Drawing::FontMetrics& metrics = program.getMetrics();
    return {measureGlyphs(glyphs, 0.0f), static_cast<float>(metrics.ascent - metrics.descent) * unitScaleOf(metrics, font->getFontSize())};
}

float PDFPage::measureGlyphs(const PDFTextGlyphs& glyphs, float characterSpacing) const
{
    // The widths the file gives the glyphs, so what is measured is what readers lay out.
    const PDFFontResourceManager& manager = *currentFontManager_;
    const Drawing::FontMetrics& metrics = manager.getFontProgram()->getMetrics();
    const float fontSize = graphicsState_->getFont()->getFontSize();
    const float unitScale = unitScaleOf(metrics, fontSize);
    std::int64_t shaped = 0;
    std::int64_t thousandths = 0;
    std::size_t count = 0;
    for (const PDFGlyphRun& run : glyphs.getRuns()) {
        count += run.glyphs.size();
        for (const PDFGlyph& glyph : run.glyphs) {
            if (run.complex) {
                shaped += glyph.advance;
            } else {
                thousandths += manager.getResources()[glyph.resource]->getGlyphWidth(glyph.glyph) - glyph.kerning;
            }
        }
    }
    return static_cast<float>(shaped) * unitScale + static_cast<float>(thousandths) / 1000.0f * fontSize
        + characterSpacing * static_cast<float>(count);
}

} // namespace Drawing::PDF
