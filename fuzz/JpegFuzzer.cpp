// JPEG files as a host hands them in: the header read when the image is made, the pixels decoded when a
// document needs them.

#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (drawpdf::fuzz::silenceLog(), true);
    (void)quiet;
    // PNG files are the other target's.
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return -1;
    try {
        const SmartPtr<Drawing::Image> image = Drawing::Image::loadFromBuffer(Core::ByteArray(data, size));
        if (image->getBytes().size() != size || image->getBitsPerComponent() != 8)
            __builtin_trap();
        (void)image->getICCProfile();
        const std::uint64_t expected = image->getPixelDataSize();
        if (image->getPixelData().size() != expected)
            __builtin_trap();
    } catch (const Core::Exception&) {
    }
    return 0;
}
