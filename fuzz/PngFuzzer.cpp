// PNG files as a host hands them in: decoded when the image is made, then read as a document reads them.

#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Image.h"

namespace {

// Header sizes past this are skipped: the decoder still allocates a declared picture before libpng
// finds the data missing, which the memory limit would report on every run.
constexpr std::uint64_t maxDeclaredBytes = std::uint64_t(64) << 20;

bool declaresHugePicture(const std::uint8_t* data, std::size_t size)
{
    if (size < 24)
        return false;
    const auto read32 = [data](std::size_t at) {
        return std::uint64_t(data[at]) << 24 | std::uint64_t(data[at + 1]) << 16 | std::uint64_t(data[at + 2]) << 8 |
            data[at + 3];
    };
    // 16-bit RGBA, the widest pixel.
    return read32(16) * read32(20) * 8 > maxDeclaredBytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (drawpdf::fuzz::silenceLog(), true);
    (void)quiet;
    if (declaresHugePicture(data, size))
        return -1;
    try {
        const SmartPtr<Drawing::Image> image = Drawing::Image::loadFromBuffer(Core::ByteArray(data, size));
        const std::uint64_t expected = image->getPixelDataSize();
        if (image->getPixelData().size() != expected)
            __builtin_trap();
        if (image->hasAlpha() && image->getAlphaData().empty())
            __builtin_trap();
        (void)image->getPalette();
        (void)image->getICCProfile();
    } catch (const Core::Exception&) {
    }
    return 0;
}
