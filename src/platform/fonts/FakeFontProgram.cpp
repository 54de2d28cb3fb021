#include "platform/fonts/FakeFontProgram.h"

#include <algorithm>

#include "platform/fonts/SfntFile.h"

namespace Drawing {

namespace {

std::uint64_t pairKey(std::int32_t left, std::int32_t right) noexcept
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(left)) << 32) | static_cast<std::uint32_t>(right);
}

} // namespace

FakeFontProgram::FakeFontProgram()
{
    metrics_.unitsPerEm = 1000;
    metrics_.ascent = 800;
    metrics_.descent = -200;
    metrics_.capHeight = 700;
    metrics_.xHeight = 500;
    metrics_.xMin = 0;
    metrics_.xMax = 1000;
    metrics_.yMin = -200;
    metrics_.yMax = 800;
    metrics_.fontName = u"FakeFont";
}

FakeFontProgram::~FakeFontProgram() = default;

void FakeFontProgram::coverGlyph(std::int32_t glyph) noexcept
{
    if (glyph >= glyphCount_)
        glyphCount_ = glyph + 1;
}

void FakeFontProgram::setGlyph(char32_t character, std::int32_t glyph, std::int32_t width, std::string name)
{
    characters_.set(character, glyph);
    widths_[glyph] = width;
    if (!name.empty())
        names_[glyph] = std::move(name);
    coverGlyph(glyph);
}

void FakeFontProgram::setAdvanceWidth(std::int32_t glyph, std::int32_t width)
{
    widths_[glyph] = width;
    coverGlyph(glyph);
}

void FakeFontProgram::setGlyphName(std::int32_t glyph, std::string name)
{
    names_[glyph] = std::move(name);
    coverGlyph(glyph);
}

void FakeFontProgram::setKerning(std::int32_t left, std::int32_t right, std::int32_t value)
{
    kerning_[pairKey(left, right)] = value;
}

void FakeFontProgram::setShapedRun(const Core::String& text, std::vector<ShapedGlyph> glyphs)
{
    shapedRuns_[text.str()] = std::move(glyphs);
}

void FakeFontProgram::setFontData(Core::ByteArray data)
{
    tables_.clear();
    data_ = std::move(data);
}

void FakeFontProgram::setTable(std::uint32_t tag, Core::ByteArray table)
{
    tables_[tag] = std::move(table);
    std::vector<std::pair<std::uint32_t, Core::ByteArray>> tables(tables_.begin(), tables_.end());
    const bool cff = tables_.count(makeTag('C', 'F', 'F', ' ')) > 0;
    data_ = SfntFile::build(cff ? SfntFile::cffVersion : SfntFile::trueTypeVersion, tables);
}

SmartPtr<FontProgram> FakeFontProgram::getEmbeddableProgram()
{
    if (embeddable_)
        return embeddable_;
    return FontProgram::getEmbeddableProgram();
}

std::int32_t FakeFontProgram::getAdvanceWidth(std::int32_t glyph) const noexcept
{
    const auto found = widths_.find(glyph);
    return found != widths_.end() ? found->second : 0;
}

std::int32_t FakeFontProgram::getKerningValue(std::int32_t left, std::int32_t right) const
{
    ++kerningLookups_;
    const auto found = kerning_.find(pairKey(left, right));
    return found != kerning_.end() ? found->second : 0;
}

std::string FakeFontProgram::getGlyphName(std::int32_t glyph) const
{
    const auto found = names_.find(glyph);
    if (found != names_.end())
        return found->second;
    return fallbackGlyphName(glyph, characters_.getCharacter(glyph));
}

std::int32_t FakeFontProgram::getCID(std::int32_t glyph) const
{
    const auto found = cids_.find(glyph);
    return found != cids_.end() ? found->second : glyph;
}

bool FakeFontProgram::isComplexScript(const FontScript& run) const
{
    if (complexScript_)
        return *complexScript_;
    return FontProgram::isComplexScript(run);
}

Core::ByteArray FakeFontProgram::subset(const std::vector<std::int32_t>& glyphs, bool cffTableOnly) const
{
    subsetRequests_.push_back(glyphs);
    if (subsetResult_)
        return *subsetResult_;
    return cffTableOnly ? getCFFTable() : data_;
}

std::vector<ShapedGlyph> FakeFontProgram::shapeRun(const FontScript& run) const
{
    const auto found = shapedRuns_.find(run.getText().str());
    if (found != shapedRuns_.end())
        return found->second;
    std::vector<std::int32_t> glyphs;
    getCharacterGlyphs(run.getText().view(), glyphs);
    std::vector<ShapedGlyph> shaped;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // The trailing unit of a surrogate pair belongs to the glyph before it.
        if (i > 0 && UnicodeRanges::isLowSurrogate(run.getText()[i])
            && UnicodeRanges::isHighSurrogate(run.getText()[i - 1]))
            continue;
        shaped.push_back({glyphs[i], static_cast<std::int32_t>(i), getAdvanceWidth(glyphs[i]), 0, 0, 0});
    }
    if (run.isRTL())
        std::reverse(shaped.begin(), shaped.end());
    return shaped;
}

} // namespace Drawing
