#pragma once

#include <cstdint>
#include <vector>

#include "platform/fonts/SfntFile.h"

namespace Drawing {

// Pair kerning of an sfnt font, read from its tables: the 'kern' table (format 0 subtables of the
// Microsoft and Apple headers) and GPOS pair adjustment (lookup type 2, formats 1 and 2, also inside
// extension lookups) of the lookups behind the "kern" feature. Values are horizontal advance
// adjustments of the first glyph, in font units. The tables are only indexed here; each lookup walks
// them, so callers cache per pair.
class OpenTypeKerning {
public:
    OpenTypeKerning() = default;
    // The spans must stay valid as long as this object.
    OpenTypeKerning(Bytes kernTable, Bytes gposTable);

    bool hasKernTable() const noexcept { return !kernSubtables_.empty(); }
    bool hasGposKerning() const noexcept { return !pairSubtables_.empty(); }

    // The sum of the horizontal format-0 subtables (cross-stream and minimum subtables are skipped).
    std::int32_t getKernTableValue(std::uint16_t left, std::uint16_t right) const noexcept;
    // The sum over the "kern" lookups of the first subtable that applies to the pair.
    std::int32_t getGposValue(std::uint16_t left, std::uint16_t right) const noexcept;
    // GPOS when the font kerns there, as shapers do; the 'kern' table otherwise.
    std::int32_t getValue(std::uint16_t left, std::uint16_t right) const noexcept
    {
        return hasGposKerning() ? getGposValue(left, right) : getKernTableValue(left, right);
    }

private:
    struct KernSubtable {
        std::size_t pairs = 0; // offset of the first pair record
        std::uint32_t count = 0;
    };
    // A pair-adjustment subtable, and the lookup it belongs to (the first one that applies in a lookup
    // ends the lookup).
    struct PairSubtable {
        std::size_t offset = 0;
        std::uint16_t lookup = 0;
    };

    void readKernTable();
    void readGpos();
    void addLookup(std::size_t lookupOffset, std::uint16_t lookupIndex);
    // Returns true when the subtable applies to the pair; value receives its advance adjustment.
    bool applyPairSubtable(
        std::size_t offset, std::uint16_t left, std::uint16_t right, std::int32_t& value) const noexcept;
    int coverageIndex(std::size_t offset, std::uint16_t glyph) const noexcept;
    std::uint16_t glyphClass(std::size_t offset, std::uint16_t glyph) const noexcept;

    BigEndianReader kern_;
    BigEndianReader gpos_;
    std::vector<KernSubtable> kernSubtables_;
    std::vector<PairSubtable> pairSubtables_;
};

} // namespace Drawing
