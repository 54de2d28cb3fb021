#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "drawpdf/core/ByteArray.h"

namespace Drawing {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint32_t makeTag(char a, char b, char c, char d) noexcept
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24)
        | (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16)
        | (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8)
        | static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}

// Big-endian reads that never leave the data: a read past the end gives 0 and marks the reader as
// failed, so a parser can read a whole record and check once.
class BigEndianReader {
public:
    BigEndianReader() = default;
    explicit BigEndianReader(Bytes data) noexcept : data_(data) { }

    std::size_t size() const noexcept { return data_.size(); }
    bool failed() const noexcept { return failed_; }
    // True when count bytes from offset lie inside the data.
    bool has(std::size_t offset, std::size_t count) const noexcept
    {
        return offset <= data_.size() && count <= data_.size() - offset;
    }

    std::uint8_t u8(std::size_t offset) const noexcept;
    std::uint16_t u16(std::size_t offset) const noexcept;
    std::int16_t s16(std::size_t offset) const noexcept { return static_cast<std::int16_t>(u16(offset)); }
    std::uint32_t u32(std::size_t offset) const noexcept;
    // count bytes from offset, or an empty span (and a failed reader) when they do not fit.
    Bytes slice(std::size_t offset, std::size_t count) const noexcept;

private:
    Bytes data_;
    mutable bool failed_ = false;
};

// Big-endian writes into a table being built; the bytes must already be there.
inline void putU16(std::vector<std::uint8_t>& out, std::size_t offset, std::uint16_t value) noexcept
{
    out[offset] = static_cast<std::uint8_t>(value >> 8);
    out[offset + 1] = static_cast<std::uint8_t>(value);
}

inline void putU32(std::vector<std::uint8_t>& out, std::size_t offset, std::uint32_t value) noexcept
{
    out[offset] = static_cast<std::uint8_t>(value >> 24);
    out[offset + 1] = static_cast<std::uint8_t>(value >> 16);
    out[offset + 2] = static_cast<std::uint8_t>(value >> 8);
    out[offset + 3] = static_cast<std::uint8_t>(value);
}

// The table directory of one face of an sfnt font (TrueType, OpenType, or one face of a collection).
// Table records that reach past the end of the data are left out, so every table handed out lies in
// the data.
class SfntFile {
public:
    struct Table {
        std::uint32_t tag = 0;
        std::uint32_t checksum = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    static constexpr std::uint32_t trueTypeVersion = 0x00010000;
    static constexpr std::uint32_t cffVersion = makeTag('O', 'T', 'T', 'O');
    static constexpr std::uint32_t appleVersion = makeTag('t', 'r', 'u', 'e');
    static constexpr std::uint32_t collectionTag = makeTag('t', 't', 'c', 'f');

    SfntFile() = default;
    SfntFile(Bytes data, int faceIndex = 0);

    // The first four bytes name an sfnt font or a collection.
    static bool isSfnt(Bytes data) noexcept;
    static bool isCollection(Bytes data) noexcept;
    // Faces in a collection; 1 for a plain font, 0 for data that is neither.
    static int getFaceCount(Bytes data) noexcept;
    // One face of a collection as a standalone font (new directory, tables copied and 4-byte aligned);
    // a plain font is returned unchanged. Empty when the face or its directory is not in the data.
    static Core::ByteArray extractFace(Bytes data, int faceIndex);
    // Builds an sfnt font from tables (sorted by tag as the format asks), with checksums.
    static Core::ByteArray build(
        std::uint32_t version, const std::vector<std::pair<std::uint32_t, Core::ByteArray>>& tables);

    bool isValid() const noexcept { return valid_; }
    std::uint32_t getVersion() const noexcept { return version_; }
    const std::vector<Table>& getTables() const noexcept { return tables_; }
    bool hasTable(std::uint32_t tag) const noexcept { return findRecord(tag) != nullptr; }
    // The bytes of a table, or an empty span when the face has none.
    Bytes getTable(std::uint32_t tag) const noexcept;
    // Why readers could not load the face (a required table missing, too short or out of range, a
    // character map that cannot be walked), or null when its required tables hold together.
    const char* findTableFault() const noexcept;
    // Whether the tables that hold the outlines, metrics and character map have the checksums their
    // records give (head's taken without its whole-font adjustment). Readers do not check them, but a
    // mismatch tells that the data moved or changed after the font was made.
    bool outlineChecksumsHold() const noexcept;

private:
    const Table* findRecord(std::uint32_t tag) const noexcept;

    Bytes data_;
    std::uint32_t version_ = 0;
    bool valid_ = false;
    std::vector<Table> tables_;
};

} // namespace Drawing
