#include "platform/fonts/FontProgram.h"

#include <algorithm>

#include "platform/fonts/FontScriptIterator.h"
#include "platform/fonts/SfntFile.h"
#include "platform/fonts/UnicodeNames.h"

namespace Drawing {

namespace {

constexpr std::uint32_t cffTag = makeTag('C', 'F', 'F', ' ');

} // namespace

FontProgram::~FontProgram() = default;

FontType FontProgram::getFontType() const noexcept
{
    switch (getFontKind()) {
    case FontKind::Type1:
        return FontType::Type1;
    case FontKind::TrueType:
        return FontType::TrueType;
    case FontKind::OpenTypeCFF:
    case FontKind::CIDKeyedCFF:
        break;
    }
    return FontType::CFF;
}

SmartPtr<FontProgram> FontProgram::getEmbeddableProgram()
{
    return SmartPtr<FontProgram>(this);
}

bool FontProgram::isEmbeddable() const noexcept
{
    const std::uint16_t flags = getEmbeddingFlags();
    // Fonts older than OS/2 version 3 may set several usage bits; the least restrictive one counts.
    const bool restricted = (flags & EmbeddingFlags::restrictedLicense) && !(flags & 0x000C);
    return !restricted && !(flags & EmbeddingFlags::bitmapOnly);
}

void FontProgram::getCharacterGlyphs(std::u16string_view text, std::vector<std::int32_t>& glyphs) const
{
    glyphs.clear();
    glyphs.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const char32_t character = UnicodeRanges::decode(text, i, length);
        const bool loneSurrogate = length == 1 && character >= 0xD800 && character <= 0xDFFF;
        glyphs.push_back(loneSurrogate ? -1 : getGlyphIndex(character));
        if (length == 2)
            glyphs.push_back(-1);
        i += length;
    }
}

std::vector<std::int32_t> FontProgram::getGlyphs(const FontScript& run, bool characterGlyphs) const
{
    std::vector<std::int32_t> glyphs;
    if (characterGlyphs || !isComplexScript(run)) {
        getCharacterGlyphs(run.getText().view(), glyphs);
        return glyphs;
    }
    const std::vector<ShapedGlyph>& shaped = shape(run);
    glyphs.reserve(shaped.size());
    for (auto glyph = shaped.rbegin(); glyph != shaped.rend(); ++glyph)
        glyphs.push_back(glyph->glyphId);
    return glyphs;
}

KerningRecord FontProgram::getKerning(std::int32_t left, std::int32_t right, bool rightIsMark) const
{
    if (rightIsMark || left < 0 || right < 0)
        return {};
    const std::int32_t value = getKerningValue(left, right);
    return {value != 0 ? 1 : 0, value, 0};
}

std::int32_t FontProgram::getCID(std::int32_t glyph) const
{
    return glyph;
}

char16_t FontProgram::getCharForGlyph(const FontScript& run, std::int32_t glyph) const
{
    const char32_t mapped = getCharacterOfGlyph(glyph);
    if (glyph >= 0 && isComplexScript(run)) {
        ShapedRun& shaped = shapedRun(run);
        if (!shaped.charactersKnown) {
            // A glyph's cluster runs from its cluster value to the next larger one of the run.
            const std::u16string_view text = shaped.run.getText().view();
            std::vector<std::int32_t> starts;
            for (const ShapedGlyph& g : shaped.glyphs)
                starts.push_back(g.cluster);
            std::sort(starts.begin(), starts.end());
            for (const ShapedGlyph& g : shaped.glyphs) {
                if (g.glyphId < 0 || g.cluster < 0 || static_cast<std::size_t>(g.cluster) >= text.size()
                    || shaped.characters.count(g.glyphId))
                    continue;
                const auto next = std::upper_bound(starts.begin(), starts.end(), g.cluster);
                const std::size_t start = static_cast<std::size_t>(g.cluster);
                const std::size_t end
                    = next == starts.end() ? text.size() : std::min(text.size(), static_cast<std::size_t>(*next));
                const char32_t own = getCharacterOfGlyph(g.glyphId);
                const bool inCluster = own != 0 && own <= 0xFFFF
                    && text.substr(start, end - start).find(static_cast<char16_t>(own)) != std::u16string_view::npos;
                shaped.characters.emplace(g.glyphId, inCluster ? static_cast<char16_t>(own) : text[start]);
            }
            shaped.charactersKnown = true;
        }
        const auto found = shaped.characters.find(glyph);
        if (found != shaped.characters.end())
            return found->second;
    }
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : 0;
}

bool FontProgram::isComplexScript(const FontScript& run) const
{
    return isSfntFont() && UnicodeRanges::isComplexScript(run.getScript());
}

const std::vector<ShapedGlyph>& FontProgram::shape(const FontScript& run) const
{
    return shapedRun(run).glyphs;
}

FontProgram::ShapedRun& FontProgram::shapedRun(const FontScript& run) const
{
    for (ShapedRun& shaped : shapedRuns_)
        if (shaped.run == run)
            return shaped;
    ShapedRun shaped{run, shapeRun(run), {}, false};
    if (shapedRuns_.size() < shapedRunsKept) {
        // Reserved once, so the results handed out earlier do not move.
        shapedRuns_.reserve(shapedRunsKept);
        shapedRuns_.push_back(std::move(shaped));
        return shapedRuns_.back();
    }
    ShapedRun& slot = shapedRuns_[nextShapedRun_];
    nextShapedRun_ = (nextShapedRun_ + 1) % shapedRunsKept;
    slot = std::move(shaped);
    return slot;
}

std::vector<GlyphPosition> FontProgram::getGlyphPositions(
    const FontScript& run, const std::vector<std::int32_t>& glyphs) const
{
    std::vector<GlyphPosition> positions(glyphs.size());
    if (!isComplexScript(run))
        return positions;
    const std::vector<ShapedGlyph>& shaped = shape(run);
    const std::size_t count = std::min(glyphs.size(), shaped.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Records follow the glyph list: rightmost glyph first.
        const ShapedGlyph& g = shaped[shaped.size() - 1 - i];
        const std::int32_t nominal = getAdvanceWidth(g.glyphId);
        if (g.xAdvance == nominal && g.xOffset == 0 && g.yOffset == 0)
            continue;
        if (g.xAdvance == 0 && (g.xOffset != 0 || g.yOffset != 0))
            positions[i] = {0, g.xOffset, g.yOffset};
        else
            positions[i] = {1, g.xAdvance - nominal, 0};
    }
    return positions;
}

SizeF FontProgram::measureString(const Core::String& text, float fontSize) const
{
    const FontMetrics& metrics = getMetrics();
    std::int64_t width = 0;
    std::vector<std::int32_t> glyphs;
    FontScriptIterator runs(text, false);
    while (runs.hasMore()) {
        const FontScript& run = runs.next();
        if (isComplexScript(run)) {
            for (const ShapedGlyph& glyph : shape(run))
                width += glyph.xAdvance;
            continue;
        }
        const std::u16string_view units = run.getText().view();
        getCharacterGlyphs(units, glyphs);
        std::int32_t previous = -1;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const std::int32_t glyph = glyphs[i];
            if (glyph < 0)
                continue;
            width += getAdvanceWidth(glyph);
            if (previous >= 0)
                width += getKerning(previous, glyph, UnicodeRanges::isMark(units[i])).x;
            previous = glyph;
        }
    }
    const float scale = fontSize / static_cast<float>(metrics.unitsPerEm > 0 ? metrics.unitsPerEm : 1000);
    return {static_cast<float>(width) * scale, static_cast<float>(metrics.ascent - metrics.descent) * scale};
}

Core::ByteArray FontProgram::getTable(std::uint32_t tag) const
{
    if (!isSfntFont())
        return {};
    const Bytes table = SfntFile(getFontBytes()).getTable(tag);
    return Core::ByteArray(table.data(), table.size());
}

Core::ByteArray FontProgram::getCFFTable() const
{
    if (isSfntFont())
        return getTable(cffTag);
    const FontKind kind = getFontKind();
    if (kind == FontKind::OpenTypeCFF || kind == FontKind::CIDKeyedCFF)
        return getFontData();
    return {};
}

bool FontProgram::isUsableGlyphName(std::string_view name) noexcept
{
    if (name.empty() || name.size() > 127)
        return false;
    for (const char c : name) {
        if (c < '!' || c > '~')
            return false;
        switch (c) {
        case '#':
        case '(':
        case ')':
        case '<':
        case '>':
        case '[':
        case ']':
        case '{':
        case '}':
        case '/':
        case '%':
            return false;
        default:
            break;
        }
    }
    return true;
}

std::string FontProgram::fallbackGlyphName(std::int32_t glyph, char32_t character)
{
    if (glyph == 0)
        return ".notdef";
    std::string name = UnicodeNames::get().getGlyphName(character);
    if (name.empty())
        name = "glyph" + std::to_string(glyph);
    return name;
}

} // namespace Drawing
