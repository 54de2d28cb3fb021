#include "platform/fonts/OpenTypeKerning.h"

#include <algorithm>
#include <bit>

namespace Drawing {

namespace {

constexpr std::uint32_t kernFeature = makeTag('k', 'e', 'r', 'n');
constexpr std::uint16_t pairAdjustment = 2;
constexpr std::uint16_t extensionPositioning = 9;
constexpr std::size_t pairRecordSize = 6;

// Size of a GPOS value record: two bytes per bit of the format (device-table offsets included).
std::size_t valueRecordSize(std::uint16_t format) noexcept
{
    return 2 * static_cast<std::size_t>(std::popcount(static_cast<unsigned>(format & 0x00FF)));
}

// The XAdvance field of a value record, 0 when the format has none.
std::int32_t xAdvance(const BigEndianReader& reader, std::size_t record, std::uint16_t format) noexcept
{
    if (!(format & 0x0004))
        return 0;
    const std::size_t before = 2 * static_cast<std::size_t>(std::popcount(static_cast<unsigned>(format & 0x0003)));
    return reader.s16(record + before);
}

} // namespace

OpenTypeKerning::OpenTypeKerning(Bytes kernTable, Bytes gposTable) : kern_(kernTable), gpos_(gposTable)
{
    readKernTable();
    readGpos();
}

void OpenTypeKerning::readKernTable()
{
    const BigEndianReader r = kern_;
    if (r.size() < 4)
        return;
    // Microsoft header: 16-bit version 0 and count; Apple header: 32-bit version 1.0 and count.
    const bool apple = r.u16(0) == 1 && r.u16(2) == 0;
    std::size_t offset = apple ? 8 : 4;
    const std::uint32_t tables = apple ? r.u32(4) : r.u16(2);
    for (std::uint32_t i = 0; i < tables && r.has(offset, apple ? 8 : 6); ++i) {
        std::uint32_t length = 0;
        bool usable = false;
        std::size_t header = 0;
        if (apple) {
            length = r.u32(offset);
            const std::uint16_t coverage = r.u16(offset + 4);
            // Vertical, cross-stream and variation subtables do not kern a horizontal line.
            usable = (coverage & 0xE000) == 0 && (coverage & 0x00FF) == 0;
            header = 8;
        } else {
            length = r.u16(offset + 2);
            const std::uint16_t coverage = r.u16(offset + 4);
            // Bit 0 horizontal, bit 1 minimum values, bit 2 cross-stream; the format is the high byte.
            usable = (coverage & 0x0007) == 0x0001 && (coverage >> 8) == 0;
            header = 6;
        }
        const std::size_t body = offset + header;
        if (usable && r.has(body, 8)) {
            const std::uint16_t pairs = r.u16(body);
            const std::size_t first = body + 8;
            // The 16-bit subtable length overflows in large tables, so the pair count decides, cut at
            // the end of the table.
            const std::size_t fit = r.size() > first ? (r.size() - first) / pairRecordSize : 0;
            const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(pairs, fit));
            if (count > 0)
                kernSubtables_.push_back({first, count});
        }
        if (length < header)
            break;
        offset += length;
    }
}

void OpenTypeKerning::readGpos()
{
    const BigEndianReader r = gpos_;
    if (r.size() < 10 || r.u16(0) != 1)
        return;
    const std::size_t featureList = r.u16(6);
    const std::size_t lookupList = r.u16(8);
    const std::uint16_t featureCount = r.u16(featureList);
    const std::uint16_t lookupCount = r.u16(lookupList);
    if (r.failed())
        return;

    std::vector<std::uint16_t> lookups;
    for (std::size_t i = 0; i < featureCount; ++i) {
        const std::size_t record = featureList + 2 + 6 * i;
        if (!r.has(record, 6))
            break;
        if (r.u32(record) != kernFeature)
            continue;
        const std::size_t feature = featureList + r.u16(record + 4);
        const std::uint16_t indexCount = r.u16(feature + 2);
        for (std::size_t k = 0; k < indexCount && r.has(feature + 4 + 2 * k, 2); ++k) {
            const std::uint16_t index = r.u16(feature + 4 + 2 * k);
            if (index < lookupCount)
                lookups.push_back(index);
        }
    }
    // Lookups apply in lookup-list order, each once, whichever scripts share them.
    std::sort(lookups.begin(), lookups.end());
    lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
    for (const std::uint16_t index : lookups)
        addLookup(lookupList + r.u16(lookupList + 2 + 2 * static_cast<std::size_t>(index)), index);
}

void OpenTypeKerning::addLookup(std::size_t lookupOffset, std::uint16_t lookupIndex)
{
    const BigEndianReader r = gpos_;
    const std::uint16_t type = r.u16(lookupOffset);
    const std::uint16_t subtables = r.u16(lookupOffset + 4);
    if (r.failed() || (type != pairAdjustment && type != extensionPositioning))
        return;
    for (std::size_t i = 0; i < subtables && r.has(lookupOffset + 6 + 2 * i, 2); ++i) {
        std::size_t subtable = lookupOffset + r.u16(lookupOffset + 6 + 2 * i);
        if (type == extensionPositioning) {
            if (r.u16(subtable) != 1 || r.u16(subtable + 2) != pairAdjustment)
                continue;
            subtable += r.u32(subtable + 4);
        }
        const std::uint16_t format = r.u16(subtable);
        if (!r.failed() && r.has(subtable, 10) && (format == 1 || format == 2))
            pairSubtables_.push_back({subtable, lookupIndex});
    }
}

std::int32_t OpenTypeKerning::getKernTableValue(std::uint16_t left, std::uint16_t right) const noexcept
{
    const std::uint32_t key = (static_cast<std::uint32_t>(left) << 16) | right;
    const BigEndianReader r = kern_;
    std::int32_t value = 0;
    for (const KernSubtable& table : kernSubtables_) {
        // Pairs are sorted by the left and right glyph taken as one 32-bit key.
        std::uint32_t low = 0;
        std::uint32_t high = table.count;
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            const std::size_t record = table.pairs + pairRecordSize * middle;
            const std::uint32_t candidate = r.u32(record);
            if (candidate < key) {
                low = middle + 1;
            } else if (candidate > key) {
                high = middle;
            } else {
                value += r.s16(record + 4);
                break;
            }
        }
    }
    return value;
}

std::int32_t OpenTypeKerning::getGposValue(std::uint16_t left, std::uint16_t right) const noexcept
{
    std::int32_t total = 0;
    for (std::size_t i = 0; i < pairSubtables_.size(); ++i) {
        std::int32_t value = 0;
        if (!applyPairSubtable(pairSubtables_[i].offset, left, right, value))
            continue;
        total += value;
        // The rest of this lookup's subtables do not apply once one did.
        const std::uint16_t lookup = pairSubtables_[i].lookup;
        while (i + 1 < pairSubtables_.size() && pairSubtables_[i + 1].lookup == lookup)
            ++i;
    }
    return total;
}

bool OpenTypeKerning::applyPairSubtable(
    std::size_t offset, std::uint16_t left, std::uint16_t right, std::int32_t& value) const noexcept
{
    const BigEndianReader r = gpos_;
    const std::uint16_t format = r.u16(offset);
    const int covered = coverageIndex(offset + r.u16(offset + 2), left);
    if (covered < 0)
        return false;
    const std::uint16_t format1 = r.u16(offset + 4);
    const std::uint16_t format2 = r.u16(offset + 6);
    const std::size_t size1 = valueRecordSize(format1);
    const std::size_t size2 = valueRecordSize(format2);

    if (format == 1) {
        const std::uint16_t setCount = r.u16(offset + 8);
        if (static_cast<std::uint16_t>(covered) >= setCount)
            return false;
        const std::size_t pairSet = offset + r.u16(offset + 10 + 2 * static_cast<std::size_t>(covered));
        const std::uint16_t count = r.u16(pairSet);
        const std::size_t recordSize = 2 + size1 + size2;
        std::size_t low = 0;
        std::size_t high = count;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            const std::size_t record = pairSet + 2 + recordSize * middle;
            const std::uint16_t second = r.u16(record);
            if (r.failed())
                return false;
            if (second < right) {
                low = middle + 1;
            } else if (second > right) {
                high = middle;
            } else {
                value = xAdvance(r, record + 2, format1);
                return !r.failed();
            }
        }
        return false;
    }

    const std::size_t classDef1 = offset + r.u16(offset + 8);
    const std::size_t classDef2 = offset + r.u16(offset + 10);
    const std::uint16_t class1Count = r.u16(offset + 12);
    const std::uint16_t class2Count = r.u16(offset + 14);
    const std::uint16_t class1 = glyphClass(classDef1, left);
    const std::uint16_t class2 = glyphClass(classDef2, right);
    if (r.failed() || class1 >= class1Count || class2 >= class2Count)
        return false;
    const std::size_t record
        = offset + 16 + (static_cast<std::size_t>(class1) * class2Count + class2) * (size1 + size2);
    value = xAdvance(r, record, format1);
    return !r.failed();
}

int OpenTypeKerning::coverageIndex(std::size_t offset, std::uint16_t glyph) const noexcept
{
    const BigEndianReader r = gpos_;
    const std::uint16_t format = r.u16(offset);
    const std::uint16_t count = r.u16(offset + 2);
    std::size_t low = 0;
    std::size_t high = count;
    if (format == 1) {
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            const std::uint16_t candidate = r.u16(offset + 4 + 2 * middle);
            if (r.failed())
                return -1;
            if (candidate < glyph)
                low = middle + 1;
            else if (candidate > glyph)
                high = middle;
            else
                return static_cast<int>(middle);
        }
    } else if (format == 2) {
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            const std::size_t range = offset + 4 + 6 * middle;
            const std::uint16_t start = r.u16(range);
            const std::uint16_t end = r.u16(range + 2);
            if (r.failed())
                return -1;
            if (end < glyph)
                low = middle + 1;
            else if (start > glyph)
                high = middle;
            else
                return static_cast<int>(r.u16(range + 4)) + (glyph - start);
        }
    }
    return -1;
}

std::uint16_t OpenTypeKerning::glyphClass(std::size_t offset, std::uint16_t glyph) const noexcept
{
    const BigEndianReader r = gpos_;
    const std::uint16_t format = r.u16(offset);
    if (format == 1) {
        const std::uint16_t start = r.u16(offset + 2);
        const std::uint16_t count = r.u16(offset + 4);
        if (glyph < start || glyph - start >= count)
            return 0;
        return r.u16(offset + 6 + 2 * static_cast<std::size_t>(glyph - start));
    }
    if (format == 2) {
        const std::uint16_t count = r.u16(offset + 2);
        std::size_t low = 0;
        std::size_t high = count;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            const std::size_t range = offset + 4 + 6 * middle;
            const std::uint16_t start = r.u16(range);
            const std::uint16_t end = r.u16(range + 2);
            if (r.failed())
                return 0;
            if (end < glyph)
                low = middle + 1;
            else if (start > glyph)
                high = middle;
            else
                return r.u16(range + 4);
        }
    }
    // Glyphs outside every range are class 0.
    return 0;
}

} // namespace Drawing
