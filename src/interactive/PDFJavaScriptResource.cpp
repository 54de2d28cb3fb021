#include "interactive/PDFJavaScriptResource.h"

#include <algorithm>
#include <string>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
#include "platform/codec/ByteArrayZipper.h"

namespace Drawing::PDF {

PDFJavaScriptResource::PDFJavaScriptResource(PDFTrailer* trailer, SmartPtr<PDFJavaScript> javaScript)
    : PDFObject(trailer), javaScript_(std::move(javaScript))
{
    takeObjectNumber();
}

PDFJavaScriptResource::~PDFJavaScriptResource() = default;

void PDFJavaScriptResource::write(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    if (leftOut_) {
        for (PDFObject* object : {static_cast<PDFObject*>(this), static_cast<PDFObject*>(javaScript_.get())}) {
            object->writeObjectHeader(stream);
            stream.write(std::string_view("null\n"));
            writeObjectFooter(stream);
        }
        return;
    }
    writeObjectHeader(stream);
    beginDictionary(stream);
    // Compressed whatever the settings say. A text stream is read as PDFDocEncoding unless it starts
    // with the UTF-16BE byte order mark (ISO 32000-1, 7.9.3), so an ASCII script goes as it is and any
    // other as UTF-16BE.
    const std::u16string_view units = javaScript_->getText().view();
    std::string text;
    if (std::all_of(units.begin(), units.end(), [](char16_t unit) { return unit < 0x80; })) {
        text.assign(units.begin(), units.end());
    } else {
        text.reserve(2 * units.size() + 2);
        text += '\xFE';
        text += '\xFF';
        for (const char16_t unit : units) {
            text += static_cast<char>(unit >> 8);
            text += static_cast<char>(unit & 0xFF);
        }
    }
    const Core::ByteArray compressed =
        Core::ByteArrayZipper::compress(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    stream.write(std::string_view("/Filter [/FlateDecode]\n"));
    stream.writeFormatted("/Length {0}\n", compressed.size());
    endDictionary(stream);
    stream.write(std::string_view("stream\n"));
    if (trailer()->isEncrypted())
        trailer()->getEncryption()->writeEncryptedBytes(out, compressed, getObjectNumber());
    else
        stream.writeBytes(compressed);
    stream.write(std::string_view("\nendstream\n"));
    writeObjectFooter(stream);
}

} // namespace Drawing::PDF
