#include "platform/fonts/SfntFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Drawing {

namespace {

constexpr std::size_t directoryHeaderSize = 12;
constexpr std::size_t tableRecordSize = 16;

// The table checksum of the OpenType 'head' chapter: the sum of the big-endian 32-bit words, the last
// one padded with zeros.
std::uint32_t tableChecksum(Bytes table)
{
    const std::uint8_t* bytes = table.data();
    const std::size_t size = table.size();
    // Whole fonts are summed when they are opened. Modulo 2^32 the sum of the words is the sum of the
    // bytes at each position in a word, shifted into place; so bytes are gathered eight at a time in
    // 16-bit lanes, which are spilled before they can overflow.
    std::uint64_t position[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t alternateBytes = 0x00FF00FF00FF00FFull;
        while (i + 8 <= size) {
            std::uint64_t even = 0; // bytes 0, 2, 4, 6 of each eight
            std::uint64_t odd = 0;  // bytes 1, 3, 5, 7
            const std::size_t steps = std::min<std::size_t>((size - i) / 8, 255);
            for (std::size_t step = 0; step < steps; ++step, i += 8) {
                std::uint64_t eight;
                std::memcpy(&eight, bytes + i, 8);
                even += eight & alternateBytes;
                odd += (eight >> 8) & alternateBytes;
            }
            position[0] += (even & 0xFFFF) + ((even >> 32) & 0xFFFF);
            position[2] += ((even >> 16) & 0xFFFF) + (even >> 48);
            position[1] += (odd & 0xFFFF) + ((odd >> 32) & 0xFFFF);
            position[3] += ((odd >> 16) & 0xFFFF) + (odd >> 48);
        }
    }
    // The last word is padded with zeros.
    for (; i < size; ++i)
        position[i % 4] += bytes[i];
    return static_cast<std::uint32_t>((position[0] << 24) + (position[1] << 16) + (position[2] << 8) + position[3]);
}

// Offset of a face's table directory: 0 for a plain font, read from the collection header otherwise.
bool directoryOffset(Bytes data, int faceIndex, std::size_t& offset)
{
    const BigEndianReader reader(data);
    if (!SfntFile::isCollection(data)) {
        offset = 0;
        return faceIndex == 0 && SfntFile::isSfnt(data);
    }
    const std::uint32_t count = reader.u32(8);
    if (faceIndex < 0 || static_cast<std::uint32_t>(faceIndex) >= count)
        return false;
    offset = reader.u32(12 + 4 * static_cast<std::size_t>(faceIndex));
    return !reader.failed();
}

} // namespace

std::uint8_t BigEndianReader::u8(std::size_t offset) const noexcept
{
    if (!has(offset, 1)) {
        failed_ = true;
        return 0;
    }
    return data_[offset];
}

std::uint16_t BigEndianReader::u16(std::size_t offset) const noexcept
{
    if (!has(offset, 2)) {
        failed_ = true;
        return 0;
    }
    return static_cast<std::uint16_t>((data_[offset] << 8) | data_[offset + 1]);
}

std::uint32_t BigEndianReader::u32(std::size_t offset) const noexcept
{
    if (!has(offset, 4)) {
        failed_ = true;
        return 0;
    }
    return (static_cast<std::uint32_t>(data_[offset]) << 24) | (static_cast<std::uint32_t>(data_[offset + 1]) << 16)
        | (static_cast<std::uint32_t>(data_[offset + 2]) << 8) | data_[offset + 3];
}

Bytes BigEndianReader::slice(std::size_t offset, std::size_t count) const noexcept
{
    if (!has(offset, count)) {
        failed_ = true;
        return {};
    }
    return data_.subspan(offset, count);
}

SfntFile::SfntFile(Bytes data, int faceIndex) : data_(data)
{
    std::size_t start = 0;
    if (!directoryOffset(data, faceIndex, start))
        return;
    const BigEndianReader reader(data);
    version_ = reader.u32(start);
    const std::uint16_t count = reader.u16(start + 4);
    if (reader.failed() || !(version_ == trueTypeVersion || version_ == cffVersion || version_ == appleVersion))
        return;
    tables_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = start + directoryHeaderSize + tableRecordSize * i;
        if (!reader.has(record, tableRecordSize))
            break;
        Table table{reader.u32(record), reader.u32(record + 4), reader.u32(record + 8), reader.u32(record + 12)};
        if (reader.has(table.offset, table.length))
            tables_.push_back(table);
    }
    valid_ = true;
}

bool SfntFile::isSfnt(Bytes data) noexcept
{
    const BigEndianReader reader(data);
    const std::uint32_t version = reader.u32(0);
    return !reader.failed() && (version == trueTypeVersion || version == cffVersion || version == appleVersion);
}

bool SfntFile::isCollection(Bytes data) noexcept
{
    const BigEndianReader reader(data);
    return reader.u32(0) == collectionTag && !reader.failed();
}

int SfntFile::getFaceCount(Bytes data) noexcept
{
    if (isCollection(data)) {
        const BigEndianReader reader(data);
        const std::uint32_t count = reader.u32(8);
        // Each face needs its 4-byte offset in the header.
        if (reader.failed() || !reader.has(12, static_cast<std::size_t>(count) * 4))
            return 0;
        return static_cast<int>(std::min<std::uint32_t>(count, 0x7FFFFFFF));
    }
    return isSfnt(data) ? 1 : 0;
}

Core::ByteArray SfntFile::extractFace(Bytes data, int faceIndex)
{
    if (!isCollection(data)) {
        if (faceIndex != 0 || !isSfnt(data))
            return {};
        return Core::ByteArray(data.data(), data.size());
    }
    const SfntFile face(data, faceIndex);
    if (!face.isValid())
        return {};
    std::vector<std::pair<std::uint32_t, Core::ByteArray>> tables;
    tables.reserve(face.tables_.size());
    for (const Table& table : face.tables_) {
        const Bytes bytes = data.subspan(table.offset, table.length);
        tables.emplace_back(table.tag, Core::ByteArray(bytes.data(), bytes.size()));
    }
    return build(face.version_, tables);
}

Core::ByteArray SfntFile::build(
    std::uint32_t version, const std::vector<std::pair<std::uint32_t, Core::ByteArray>>& tables)
{
    std::vector<const std::pair<std::uint32_t, Core::ByteArray>*> sorted;
    for (const auto& table : tables)
        sorted.push_back(&table);
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

    const auto count = static_cast<std::uint16_t>(sorted.size());
    std::uint16_t entrySelector = 0;
    while ((2u << entrySelector) <= count)
        ++entrySelector;
    const auto searchRange = static_cast<std::uint16_t>(count == 0 ? 0 : (1u << entrySelector) * 16);

    std::size_t size = directoryHeaderSize + tableRecordSize * count;
    for (const auto* table : sorted)
        size += (table->second.size() + 3) & ~std::size_t(3);
    std::vector<std::uint8_t> out(size, 0);
    putU32(out, 0, version);
    putU16(out, 4, count);
    putU16(out, 6, searchRange);
    putU16(out, 8, entrySelector);
    putU16(out, 10, static_cast<std::uint16_t>(count * 16 - searchRange));

    constexpr std::uint32_t headTag = makeTag('h', 'e', 'a', 'd');
    constexpr std::size_t adjustmentOffset = 8;
    std::size_t headOffset = 0;
    std::size_t offset = directoryHeaderSize + tableRecordSize * count;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const Core::ByteArray& bytes = sorted[i]->second;
        const std::size_t record = directoryHeaderSize + tableRecordSize * i;
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
        // The head table's checksum is taken with its whole-font adjustment set to 0.
        if (sorted[i]->first == headTag && bytes.size() >= adjustmentOffset + 4) {
            headOffset = offset;
            putU32(out, offset + adjustmentOffset, 0);
        }
        putU32(out, record, sorted[i]->first);
        putU32(out, record + 4, tableChecksum(Bytes(out.data() + offset, bytes.size())));
        putU32(out, record + 8, static_cast<std::uint32_t>(offset));
        putU32(out, record + 12, static_cast<std::uint32_t>(bytes.size()));
        offset += (bytes.size() + 3) & ~std::size_t(3);
    }
    if (headOffset != 0)
        putU32(out, headOffset + adjustmentOffset, 0xB1B0AFBAu - tableChecksum(Bytes(out.data(), out.size())));
    return Core::ByteArray(std::move(out));
}

const char* SfntFile::findTableFault() const noexcept
{
    const BigEndianReader head(getTable(makeTag('h', 'e', 'a', 'd')));
    const BigEndianReader maxp(getTable(makeTag('m', 'a', 'x', 'p')));
    const BigEndianReader hhea(getTable(makeTag('h', 'h', 'e', 'a')));
    const BigEndianReader hmtx(getTable(makeTag('h', 'm', 't', 'x')));
    const BigEndianReader cmap(getTable(makeTag('c', 'm', 'a', 'p')));
    const bool outlinesInGlyf = hasTable(makeTag('g', 'l', 'y', 'f'));

    if (head.size() < 54 || head.u32(12) != 0x5F0F3CF5)
        return "its font header (head) is missing or damaged";
    const std::uint16_t unitsPerEm = head.u16(18);
    if (unitsPerEm < 16 || unitsPerEm > 16384)
        return "its units per em lie outside 16 to 16384";
    if (maxp.size() < 6)
        return "its glyph count (maxp) is missing";
    const std::uint32_t glyphCount = maxp.u16(4);
    if (glyphCount == 0)
        return "it has no glyphs";
    if (hhea.size() < 36 || hhea.u16(0) != 1)
        return "its horizontal header (hhea) is missing or damaged";
    const std::uint32_t metricCount = hhea.u16(34);
    if (metricCount == 0 || metricCount > glyphCount)
        return "its horizontal header gives a number of metrics outside 1 to the glyph count";
    if (hmtx.size() < 4 * std::size_t(metricCount))
        return "its horizontal metrics (hmtx) are missing or too short";

    if (outlinesInGlyf) {
        const std::int16_t locaFormat = head.s16(50);
        const std::size_t entry = locaFormat == 0 ? 2 : locaFormat == 1 ? 4 : 0;
        if (entry == 0)
            return "its glyph index format is neither short nor long";
        if (getTable(makeTag('l', 'o', 'c', 'a')).size() < entry * (std::size_t(glyphCount) + 1))
            return "its glyph locations (loca) do not cover the glyph count";
    }

    // Every encoding record must lead to a subtable of a known format that lies in the table (ISO/IEC
    // 14496-22, 5.2.1); readers look characters up through it.
    const std::uint16_t encodings = cmap.u16(2);
    if (cmap.u16(0) != 0 || encodings == 0 || !cmap.has(4, 8 * std::size_t(encodings)))
        return "its character map (cmap) is missing or damaged";
    for (std::size_t i = 0; i < encodings; ++i) {
        const std::uint32_t offset = cmap.u32(4 + 8 * i + 4);
        const std::uint16_t format = cmap.u16(offset);
        std::size_t length = 0;
        switch (format) {
        case 0:
        case 2:
        case 4:
        case 6:
            // Large fonts overflow the 16-bit length of these formats, so only its start is checked.
            length = 6;
            break;
        case 8:
        case 10:
        case 12:
        case 13:
            length = cmap.u32(offset + 4);
            break;
        case 14:
            length = cmap.u32(offset + 2);
            break;
        default:
            return "its character map (cmap) holds a subtable of unknown format";
        }
        if (cmap.failed() || length < 6 || !cmap.has(offset, length))
            return "its character map (cmap) holds a subtable that runs past its end";
    }
    return nullptr;
}

bool SfntFile::outlineChecksumsHold() const noexcept
{
    constexpr std::uint32_t headTag = makeTag('h', 'e', 'a', 'd');
    static constexpr std::uint32_t tags[] = {headTag, makeTag('h', 'h', 'e', 'a'), makeTag('m', 'a', 'x', 'p'),
        makeTag('h', 'm', 't', 'x'), makeTag('l', 'o', 'c', 'a'), makeTag('g', 'l', 'y', 'f'),
        makeTag('c', 'm', 'a', 'p'), makeTag('C', 'F', 'F', ' ')};
    for (const std::uint32_t tag : tags) {
        const Table* table = findRecord(tag);
        if (!table)
            continue;
        const Bytes bytes = data_.subspan(table->offset, table->length);
        std::uint32_t sum = tableChecksum(bytes);
        if (tag == headTag)
            sum -= BigEndianReader(bytes).u32(8);
        if (sum != table->checksum)
            return false;
    }
    return true;
}

const SfntFile::Table* SfntFile::findRecord(std::uint32_t tag) const noexcept
{
    for (const Table& table : tables_)
        if (table.tag == tag)
            return &table;
    return nullptr;
}

Bytes SfntFile::getTable(std::uint32_t tag) const noexcept
{
    const Table* table = findRecord(tag);
    if (!table)
        return {};
    return data_.subspan(table->offset, table->length);
}

} // namespace Drawing
