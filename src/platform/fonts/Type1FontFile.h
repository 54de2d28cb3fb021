#pragma once

#include <cstdint>
#include <optional>

#include "drawpdf/core/ByteArray.h"
#include "platform/fonts/SfntFile.h"

namespace Drawing {

// The three parts of a Type 1 font program as a PDF font file holds them (ISO 32000-1, 9.9): the
// clear-text part, the eexec-encrypted part in binary form and the trailer of zeros and
// "cleartomark". Their lengths are the stream's /Length1, /Length2 and /Length3.
struct Type1Lengths {
    std::int32_t clear = 0;
    std::int32_t encrypted = 0;
    std::int32_t trailer = 0;

    friend bool operator==(const Type1Lengths&, const Type1Lengths&) = default;
};

// A Type 1 program read from a .pfb (segments with 0x80 headers), a .pfa (hexadecimal encrypted part)
// or a .t1 (binary encrypted part without segment headers), brought into the PDF form: the segment
// headers stripped and a hexadecimal part turned into binary.
class Type1FontFile {
public:
    // The first bytes look like a Type 1 program in one of the three forms.
    static bool isType1(Bytes data) noexcept;
    // The program in PDF form, or nothing when the data is not a Type 1 program or its segments do not
    // fit the data.
    static std::optional<Type1FontFile> read(Bytes data);

    const Core::ByteArray& getData() const noexcept { return data_; }
    const Type1Lengths& getLengths() const noexcept { return lengths_; }

private:
    static std::optional<Type1FontFile> readSegments(Bytes data);
    static std::optional<Type1FontFile> readText(Bytes data);

    Core::ByteArray data_;
    Type1Lengths lengths_;
};

} // namespace Drawing
