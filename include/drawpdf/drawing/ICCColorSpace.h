#pragma once

#include <cstdint>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Export.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/ColorSpace.h"

namespace Drawing {

constexpr std::uint32_t makeSignature(char a, char b, char c, char d) noexcept
{
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 8 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(d));
}

// The data colour space of an ICC profile: its four signature characters read as a big-endian number
// (ICC.1:2010, 7.2.6 and table 19).
enum class ColorSpaceSignature : std::uint32_t {
    XYZ = makeSignature('X', 'Y', 'Z', ' '),
    Lab = makeSignature('L', 'a', 'b', ' '),
    Luv = makeSignature('L', 'u', 'v', ' '),
    YCbCr = makeSignature('Y', 'C', 'b', 'r'),
    Yxy = makeSignature('Y', 'x', 'y', ' '),
    RGB = makeSignature('R', 'G', 'B', ' '),
    Gray = makeSignature('G', 'R', 'A', 'Y'),
    HSV = makeSignature('H', 'S', 'V', ' '),
    HLS = makeSignature('H', 'L', 'S', ' '),
    CMYK = makeSignature('C', 'M', 'Y', 'K'),
    CMY = makeSignature('C', 'M', 'Y', ' '),
    Color2 = makeSignature('2', 'C', 'L', 'R'),
    Color3 = makeSignature('3', 'C', 'L', 'R'),
    Color4 = makeSignature('4', 'C', 'L', 'R'),
    Color5 = makeSignature('5', 'C', 'L', 'R'),
    Color6 = makeSignature('6', 'C', 'L', 'R'),
    Color7 = makeSignature('7', 'C', 'L', 'R'),
    Color8 = makeSignature('8', 'C', 'L', 'R'),
    Color9 = makeSignature('9', 'C', 'L', 'R'),
    Color10 = makeSignature('A', 'C', 'L', 'R'),
    Color11 = makeSignature('B', 'C', 'L', 'R'),
    Color12 = makeSignature('C', 'C', 'L', 'R'),
    Color13 = makeSignature('D', 'C', 'L', 'R'),
    Color14 = makeSignature('E', 'C', 'L', 'R'),
    Color15 = makeSignature('F', 'C', 'L', 'R'),
};

// A colour space defined by an ICC profile. It keeps the profile bytes as given; the header is read
// for the data colour space and its component count. The hash key is derived from the bytes, so two
// loads of one profile share a key (and one resource in a document).
class DRAWPDF_API ICCColorSpace final : public ColorSpace {
public:
    // Throws Core::InvalidArgumentException when the bytes hold no ICC profile header ("acsp" at
    // offset 36) or name a data colour space of unknown component count.
    explicit ICCColorSpace(Core::ByteArray profile);
    ~ICCColorSpace() override;

    static SmartPtr<ICCColorSpace> loadFormBuffer(const Core::ByteArray& profile);

    ColorSpaceType getType() const noexcept override { return ColorSpaceType::ICCBased; }
    int getComponentCount() const noexcept override { return componentCount_; }

    const Core::ByteArray& getData() const noexcept { return data_; }
    const Core::String& getHashKey() const noexcept { return hashKey_; }
    ColorSpaceSignature getSignature() const noexcept { return signature_; }

private:
    Core::ByteArray data_;
    Core::String hashKey_;
    ColorSpaceSignature signature_;
    int componentCount_;
};

} // namespace Drawing
