// Font files as a host registers them: resolved, shaped, measured, subset and embedded when a document
// draws text with them, then written to the end.

#include <cstddef>
#include <cstdint>

#include "FuzzInput.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/ResourceManagerImpl.h"

namespace {

using namespace Drawing;

// Latin with ligatures and kerning pairs, Greek, Cyrillic, Arabic, Hebrew, Devanagari, CJK and a symbol:
// one run reaches most of a font's cmap and layout tables.
const Core::String sample = Core::String::fromUtf8(
    "AVAWAY To fi ffl \xC3\xA9\xC3\xA5 \xCE\xB1\xCE\xB2 \xD0\x96\xD0\xB4 \xD8\xB9\xD8\xB1\xD8\xA8 \xD7\xA9\xD7\x9C "
    "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\x82 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x82\xAC");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (drawpdf::fuzz::silenceLog(), true);
    (void)quiet;
    const auto sink = makeSmart<Core::IO::MemoryStream>();
    PDF::PDFDocument document(sink);
    try {
        document.getResourceManager()->registerFontData(u"Fuzzed", Core::ByteArray(data, size));
        document.startDocument();
        document.startPage(SizeF(300, 200));
        document.setTransform(Matrix());
        document.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(0, 0, 0)));
        document.setFont(makeSmart<Font>(u"Fuzzed", 12.0f));
        document.drawText(sample, 0, 10, 20, 0, false);
        document.drawText(sample, 0, 10, 60, 1.5f, true);
        // A bold request of the one face: the same program under another font resource.
        document.setFont(makeSmart<Font>(u"Fuzzed", 9.0f, Font::boldWeight, FontStyle::Italic));
        document.drawText(u"Hello", 0, 10, 100, 0, false);
        document.endPage();
        document.endDocument();
    } catch (const Core::Exception&) {
    }
    return 0;
}
