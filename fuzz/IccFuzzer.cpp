// ICC profiles as a host hands them in: taken as a colour space, checked when an image or a colour uses
// it, and written into a document as both.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"

using namespace Drawing;

// Takes the input as an ICC profile, builds a colour space from it and puts that one space through
// a document twice, as an image's and as a fill colour's. A profile refused at construction ends
// the run, and later exceptions are swallowed as ordinary refusals, so only a trap or a crash
// counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (drawpdf::fuzz::silenceLog(), true);
    (void)quiet;
    SmartPtr<ICCColorSpace> space;
    try {
        space = makeSmart<ICCColorSpace>(Core::ByteArray(data, size));
    } catch (const Core::Exception&) {
        return 0;
    }
    // The count sizes both the pixel buffer and the colour's value list below, so it is checked
    // before either is made.
    const int components = space->getComponentCount();
    if (components < 1 || components > static_cast<int>(ICCColor::maxComponents))
        __builtin_trap();

    const auto sink = makeSmart<Core::IO::MemoryStream>();
    PDF::PDFDocument document(sink);
    try {
        document.startDocument();
        document.startPage(SizeF(100, 100));
        document.setTransform(Matrix());
        try {
            // Four pixels of one byte per component: 3 components give 12 bytes.
            Core::ByteArray pixels(static_cast<std::size_t>(components) * 4);
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = static_cast<std::uint8_t>(i * 37);
            document.drawImage(Image::fromPixels(2, 2, 8, space, std::move(pixels)), 0, 0, 50, 50, 0);
        } catch (const Core::Exception&) {
        }
        // Has its own try, so the fill is still attempted on the same page after the image was
        // refused.
        try {
            const std::vector<float> values(static_cast<std::size_t>(components), 0.5f);
            document.setFill(makeSmart<SolidColorBrush>(makeSmart<ICCColor>(space, values)));
            document.drawRectangle(50, 50, 40, 40, 0, 0);
        } catch (const Core::Exception&) {
        }
        document.endPage();
        document.endDocument();
    } catch (const Core::Exception&) {
    }
    return 0;
}
