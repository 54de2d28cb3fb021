#include <cstdio>

#include "drawpdf/PDFDocument.h"

// The demo host program. It grows into a tour of what the library writes.
int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "demo.pdf";
    const Core::ByteArray sample = Drawing::PDF::PDFDocument::escape(Core::ByteArray::fromString("(drawpdf)"));
    std::printf("drawpdf demo: %.*s (documents arrive with the next release; would write %s)\n",
                static_cast<int>(sample.size()), reinterpret_cast<const char*>(sample.data()), path);
    return 0;
}
