#include <cstring>

#include <drawpdf/PDFDocument.h>

// A host program built against the installed package only.
int main()
{
    const Core::ByteArray escaped = Drawing::PDF::PDFDocument::escape(Core::ByteArray::fromString("a(b"));
    return escaped.view() == "(a\\(b)" ? 0 : 1;
}
