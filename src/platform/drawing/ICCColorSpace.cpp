#include "drawpdf/drawing/ICCColorSpace.h"

#include "drawpdf/core/Exception.h"
#include "platform/core/SHA256MessageDigest.h"
#include "platform/drawing/KeyText.h"

namespace Drawing {

namespace {

constexpr std::size_t headerSize = 128;
constexpr std::size_t colorSpaceOffset = 16;
constexpr std::size_t magicOffset = 36;

std::uint32_t readBigEndian32(const Core::ByteArray& bytes, std::size_t offset) noexcept
{
    return static_cast<std::uint32_t>(bytes[offset]) << 24 | static_cast<std::uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 8 | static_cast<std::uint32_t>(bytes[offset + 3]);
}

// Components per data colour space (ICC.1:2010, table 19); 0 for a signature not listed there.
int componentsOf(ColorSpaceSignature signature) noexcept
{
    switch (signature) {
    case ColorSpaceSignature::Gray:
        return 1;
    case ColorSpaceSignature::XYZ:
    case ColorSpaceSignature::Lab:
    case ColorSpaceSignature::Luv:
    case ColorSpaceSignature::YCbCr:
    case ColorSpaceSignature::Yxy:
    case ColorSpaceSignature::RGB:
    case ColorSpaceSignature::HSV:
    case ColorSpaceSignature::HLS:
    case ColorSpaceSignature::CMY:
        return 3;
    case ColorSpaceSignature::CMYK:
        return 4;
    default:
        break;
    }
    // "2CLR" to "FCLR": the first character is the count as one hex digit.
    const auto value = static_cast<std::uint32_t>(signature);
    if ((value & 0x00FFFFFFu) == (makeSignature(0, 'C', 'L', 'R') & 0x00FFFFFFu)) {
        const char digit = static_cast<char>(value >> 24);
        if (digit >= '2' && digit <= '9')
            return digit - '0';
        if (digit >= 'A' && digit <= 'F')
            return digit - 'A' + 10;
    }
    return 0;
}

[[noreturn]] void refuse(const char16_t* reason, int line)
{
    throwAtCodeLocation(Core::InvalidArgumentException(reason), "ICCColorSpace", line);
}

// "ICC" and the first 128 bits of the profile's SHA-256 in hex: equal profiles share a key, and
// distinct ones do not collide in practice.
Core::String keyOf(const Core::ByteArray& bytes)
{
    const auto digest = Core::SHA256MessageDigest::hash(bytes.data(), bytes.size());
    static constexpr char hex[] = "0123456789ABCDEF";
    KeyText key;
    key.append("ICC");
    for (unsigned int i = 0; i < 16; ++i)
        key.append(hex[digest[i] >> 4]).append(hex[digest[i] & 15]);
    return key.take();
}

} // namespace

ICCColorSpace::ICCColorSpace(Core::ByteArray profile) : data_(std::move(profile))
{
    if (data_.size() < headerSize || readBigEndian32(data_, magicOffset) != makeSignature('a', 'c', 's', 'p'))
        refuse(u"not an ICC profile", __LINE__);
    signature_ = static_cast<ColorSpaceSignature>(readBigEndian32(data_, colorSpaceOffset));
    componentCount_ = componentsOf(signature_);
    if (componentCount_ == 0)
        refuse(u"ICC profile of an unknown data colour space", __LINE__);
    hashKey_ = keyOf(data_);
}

ICCColorSpace::~ICCColorSpace() = default;

SmartPtr<ICCColorSpace> ICCColorSpace::loadFormBuffer(const Core::ByteArray& profile)
{
    return makeSmart<ICCColorSpace>(profile);
}

} // namespace Drawing
