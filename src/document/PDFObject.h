#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "document/PDFStream.h"

namespace Drawing::PDF {

class PDFTrailer;

// How a text-string entry is encoded.
enum StringEncoding : std::int32_t {
    UTF16BE = 2,  // UTF-16 big-endian after the byte-order mark FE FF
    CodePage = 3, // PDFDocEncoding; a text it cannot hold falls back to UTF-16BE
};

// Base of every indirect object of the file. An object takes its number from the trailer when it is
// constructed and writes itself, with the objects it owns, through write.
class PDFObject : public Core::Object {
public:
    explicit PDFObject(PDFTrailer* trailer) noexcept : trailer_(trailer) {}
    ~PDFObject() override;

    virtual void write(SmartPtr<PDFStream> out) = 0;

    int getObjectNumber() const noexcept { return objectNumber_; }

    // Records this object's offset and writes "N 0 obj".
    void writeObjectHeader(PDFStream& out);
    static void beginDictionary(PDFStream& out);
    static void endDictionary(PDFStream& out);
    static void writeObjectFooter(PDFStream& out);

    // Writes "/Key " and the text as a string, then "\r".
    void writeStringEntry(SmartPtr<PDFStream> out, std::string_view key, const Core::String& text, StringEncoding encoding);
    // Writes the text as a literal string "(...)": PDFDocEncoding, or UTF-16BE when it cannot hold the
    // text; encrypted with this object's key in an encrypted document.
    void writeLiteralString(SmartPtr<PDFStream> out, const Core::String& text);

    // The bytes of a text string: PDFDocEncoding where it can hold the text, else FE FF and UTF-16BE.
    static Core::ByteArray textStringBytes(const Core::String& text);
    static Core::ByteArray utf16BytesWithMark(const Core::String& text);

protected:
    // For subclasses that take their number later than construction.
    PDFObject() noexcept = default;
    // Concrete objects take the document's next number when they are constructed.
    void takeObjectNumber();
    void setObjectNumber(int number) noexcept { objectNumber_ = number; }
    void setTrailer(PDFTrailer* trailer) noexcept { trailer_ = trailer; }
    PDFTrailer* trailer() const noexcept { return trailer_; }

private:
    void writeUtf16OctalString(PDFStream& out, const Core::String& text);

    int objectNumber_ = 0;
    PDFTrailer* trailer_ = nullptr;
};

} // namespace Drawing::PDF
