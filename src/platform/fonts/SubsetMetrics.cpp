#include "platform/fonts/SubsetMetrics.h"

#include <utility>
#include <vector>

namespace Drawing {

namespace {

constexpr std::uint32_t maxpTag = makeTag('m', 'a', 'x', 'p');
constexpr std::uint32_t headTag = makeTag('h', 'e', 'a', 'd');
constexpr std::uint32_t locaTag = makeTag('l', 'o', 'c', 'a');
constexpr std::uint32_t hheaTag = makeTag('h', 'h', 'e', 'a');
constexpr std::uint32_t hmtxTag = makeTag('h', 'm', 't', 'x');
constexpr std::uint32_t vheaTag = makeTag('v', 'h', 'e', 'a');
constexpr std::uint32_t vmtxTag = makeTag('v', 'm', 't', 'x');
// hhea and vhea both end in the count of long metrics (numberOfHMetrics, numOfLongVerMetrics).
constexpr std::size_t longMetricsCountOffset = 34;

struct Metrics {
    Core::ByteArray header;
    Core::ByteArray table;
};

// The glyphs asked for and every glyph the subset holds an outline for: the components of composite
// glyphs come along, and a composite may take its advance from one of them (USE_MY_METRICS).
std::vector<bool> keptGlyphs(const SfntFile& file, std::uint16_t glyphCount, const std::unordered_set<std::int32_t>& asked)
{
    std::vector<bool> kept(glyphCount, false);
    for (const std::int32_t glyph : asked)
        if (glyph >= 0 && glyph < glyphCount)
            kept[static_cast<std::size_t>(glyph)] = true;
    const BigEndianReader head(file.getTable(headTag));
    const BigEndianReader loca(file.getTable(locaTag));
    const bool longOffsets = head.s16(50) != 0;
    const auto offset = [&](std::size_t index) -> std::uint32_t {
        return longOffsets ? loca.u32(4 * index) : 2u * loca.u16(2 * index);
    };
    if (head.has(50, 2) && loca.has(0, (longOffsets ? 4 : 2) * (std::size_t{glyphCount} + 1)))
        for (std::size_t glyph = 0; glyph < glyphCount; ++glyph)
            if (offset(glyph + 1) > offset(glyph))
                kept[glyph] = true;
    return kept;
}

// The header and metrics table rewritten, or empty ones when the pair is absent or malformed.
Metrics compact(Bytes headerBytes, Bytes tableBytes, std::uint16_t glyphCount, const std::vector<bool>& kept)
{
    const BigEndianReader header(headerBytes);
    const BigEndianReader table(tableBytes);
    if (glyphCount == 0 || !header.has(longMetricsCountOffset, 2))
        return {};
    const std::uint16_t longCount = header.u16(longMetricsCountOffset);
    if (longCount == 0 || longCount > glyphCount
        || !table.has(0, std::size_t{4} * longCount + std::size_t{2} * (glyphCount - longCount)))
        return {};

    std::vector<std::uint16_t> advances(glyphCount);
    std::vector<std::uint16_t> bearings(glyphCount);
    for (std::uint16_t glyph = 0; glyph < glyphCount; ++glyph) {
        if (glyph < longCount) {
            advances[glyph] = table.u16(std::size_t{4} * glyph);
            bearings[glyph] = table.u16(std::size_t{4} * glyph + 2);
        } else {
            advances[glyph] = advances[longCount - 1];
            bearings[glyph] = table.u16(std::size_t{4} * longCount + std::size_t{2} * (glyph - longCount));
        }
    }
    // .notdef keeps its metrics: readers show it for codes the font has no glyph for.
    const std::uint16_t fill = advances[glyphCount - 1];
    for (std::uint16_t glyph = 1; glyph < glyphCount; ++glyph)
        if (!kept[glyph])
            advances[glyph] = fill;
    std::size_t newLongCount = glyphCount;
    while (newLongCount > 1 && advances[newLongCount - 2] == advances[newLongCount - 1])
        --newLongCount;

    std::vector<std::uint8_t> out(4 * newLongCount + 2 * (glyphCount - newLongCount));
    for (std::size_t glyph = 0; glyph < glyphCount; ++glyph) {
        if (glyph < newLongCount) {
            putU16(out, 4 * glyph, advances[glyph]);
            putU16(out, 4 * glyph + 2, bearings[glyph]);
        } else {
            putU16(out, 4 * newLongCount + 2 * (glyph - newLongCount), bearings[glyph]);
        }
    }
    std::vector<std::uint8_t> newHeader(headerBytes.begin(), headerBytes.end());
    putU16(newHeader, longMetricsCountOffset, static_cast<std::uint16_t>(newLongCount));
    return {Core::ByteArray(std::move(newHeader)), Core::ByteArray(std::move(out))};
}

} // namespace

Core::ByteArray compactSubsetMetrics(Bytes font, const std::unordered_set<std::int32_t>& asked)
{
    const SfntFile file(font);
    const Bytes maxp = file.getTable(maxpTag);
    if (!file.isValid() || maxp.size() < 6)
        return Core::ByteArray(font.data(), font.size());
    const std::uint16_t glyphCount = BigEndianReader(maxp).u16(4);
    const std::vector<bool> kept = keptGlyphs(file, glyphCount, asked);

    const Metrics horizontal = compact(file.getTable(hheaTag), file.getTable(hmtxTag), glyphCount, kept);
    if (horizontal.table.empty())
        return Core::ByteArray(font.data(), font.size());
    const Metrics vertical = file.hasTable(vheaTag) ? compact(file.getTable(vheaTag), file.getTable(vmtxTag), glyphCount, kept)
                                                    : Metrics{};

    std::vector<std::pair<std::uint32_t, Core::ByteArray>> tables;
    for (const SfntFile::Table& record : file.getTables()) {
        const Metrics* replaced = nullptr;
        if (record.tag == hheaTag || record.tag == hmtxTag)
            replaced = &horizontal;
        else if ((record.tag == vheaTag || record.tag == vmtxTag) && !vertical.table.empty())
            replaced = &vertical;
        if (replaced) {
            const bool isHeader = record.tag == hheaTag || record.tag == vheaTag;
            tables.emplace_back(record.tag, isHeader ? replaced->header : replaced->table);
            continue;
        }
        const Bytes bytes = file.getTable(record.tag);
        tables.emplace_back(record.tag, Core::ByteArray(bytes.data(), bytes.size()));
    }
    return SfntFile::build(file.getVersion(), tables);
}

} // namespace Drawing
