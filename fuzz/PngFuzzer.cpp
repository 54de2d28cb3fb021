// PNG files as a host hands them in: decoded when the image is made, then read as a document reads them.

#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (drawpdf::fuzz::silenceLog(), true);
    (void)quiet;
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
