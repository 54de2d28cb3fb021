#include "document/PDFObject.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "platform/core/Encoder.h"

namespace Drawing::PDF {

PDFObject::~PDFObject() = default;

void PDFObject::takeObjectNumber()
{
    objectNumber_ = trailer_->allocateObjectNumber();
}

void PDFObject::writeObjectHeader(PDFStream& out)
{
    trailer_->setObjectOffset(objectNumber_, out.getPosition());
    out.writeFormatted("{0} 0 obj\n", objectNumber_);
}

void PDFObject::beginDictionary(PDFStream& out)
{
    out.write(std::string_view("<<\n"));
}

void PDFObject::endDictionary(PDFStream& out)
{
    out.write(std::string_view(">>\n"));
}

void PDFObject::writeObjectFooter(PDFStream& out)
{
    out.write(std::string_view("endobj\n"));
}

Core::ByteArray PDFObject::utf16BytesWithMark(const Core::String& text)
{
    Core::ByteArray bytes;
    bytes.reserve(2 + 2 * text.length());
    bytes.push_back(0xFE);
    bytes.push_back(0xFF);
    for (const char16_t unit : text.view()) {
        if (unit == 0)
            break;
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    }
    return bytes;
}

Core::ByteArray PDFObject::textStringBytes(const Core::String& text)
{
    Core::ByteArray bytes;
    if (Core::Encoder::tryConvertToPDFDocEncoding(text, bytes))
        return bytes;
    return utf16BytesWithMark(text);
}

void PDFObject::writeUtf16OctalString(PDFStream& out, const Core::String& text)
{
    static constexpr std::uint8_t mark[] = {0xFE, 0xFF};
    out.writeBytes(mark, sizeof mark);
    for (const char16_t unit : text.view()) {
        if (unit == 0)
            break;
        out.writeFormatted("\\{0:O03}\\{1:O03}", static_cast<unsigned>(unit >> 8), static_cast<unsigned>(unit & 0xFF));
    }
}

void PDFObject::writeStringEntry(SmartPtr<PDFStream> out, std::string_view key, const Core::String& text,
                                 StringEncoding encoding)
{
    if (trailer_->isEncrypted()) {
        Core::ByteArray bytes;
        if (encoding == UTF16BE)
            bytes = utf16BytesWithMark(text);
        else if (encoding == CodePage)
            bytes = textStringBytes(text);
        else
            throwAtCodeLocation(Core::UnreacheableCodeException(u"unknown string encoding"), "PDFObject", 83);
        out->writeFormatted("/{0} ", key);
        trailer_->getEncryption()->writeEncryptedString(out, bytes, objectNumber_);
        out->write(std::string_view("\r"));
        return;
    }
    if (encoding != UTF16BE && encoding != CodePage)
        throwAtCodeLocation(Core::UnreacheableCodeException(u"unknown string encoding"), "PDFObject", 124);
    Core::ByteArray bytes;
    if (encoding == CodePage && Core::Encoder::tryConvertToPDFDocEncoding(text, bytes)) {
        out->writeFormatted("/{0} ", key);
        out->writeBytes(PDFDocument::escape(bytes));
    } else {
        // A text PDFDocEncoding cannot hold is written as UTF-16BE rather than losing characters.
        out->writeFormatted("/{0} (", key);
        writeUtf16OctalString(*out, text);
        out->write(std::string_view(")"));
    }
    out->write(std::string_view("\r"));
}

void PDFObject::writeLiteralString(SmartPtr<PDFStream> out, const Core::String& text)
{
    const Core::ByteArray bytes = textStringBytes(text);
    if (trailer_->isEncrypted())
        trailer_->getEncryption()->writeEncryptedString(out, bytes, objectNumber_);
    else
        out->writeBytes(PDFDocument::escape(bytes));
}

} // namespace Drawing::PDF
