#include "document/PDFStreamObject.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
#include "platform/codec/ByteArrayZipper.h"

namespace Drawing::PDF {

PDFStreamObject::PDFStreamObject(PDFTrailer* trailer, SmartPtr<PDFStream> data)
    : PDFObject(trailer), data_(std::move(data)), compression_(trailer->isCompressionEnabled() ? 1 : 0)
{
    takeObjectNumber();
}

PDFStreamObject::~PDFStreamObject() = default;

void PDFStreamObject::appendData(const Core::ByteArray& bytes)
{
    data_->writeBytes(bytes);
}

void PDFStreamObject::setType1FontFile(std::int32_t length1, std::int32_t length2, std::int32_t length3) noexcept
{
    fontFileKind_ = Type1FontFile;
    length1_ = length1;
    length2_ = length2;
    length3_ = length3;
}

void PDFStreamObject::writeDictionaryEntries(SmartPtr<PDFStream>) {}

void PDFStreamObject::write(SmartPtr<PDFStream> out)
{
    // Data held in memory are compressed or copied straight from the memory stream: one copy at most. The
    // data are compressed before the header is written, so a failure leaves no half object.
    Core::ByteArray readBack;
    const std::uint8_t* clear = nullptr;
    std::size_t clearSize = 0;
    if (const Core::IO::MemoryStream* memory = data_->memoryStream()) {
        clear = memory->bytes().data();
        clearSize = memory->bytes().size();
    } else {
        readBack = data_->readAll();
        clear = readBack.data();
        clearSize = readBack.size();
    }
    Core::ByteArray compressed;
    const std::uint8_t* payload = clear;
    std::size_t payloadSize = clearSize;
    if (compression_ == 1) {
        const int level = fontFileKind_ == PlainData ? Core::ByteArrayZipper::defaultLevel : Core::ByteArrayZipper::fontProgramLevel;
        compressed = Core::ByteArrayZipper::compress(clear, clearSize, level);
        payload = compressed.data();
        payloadSize = compressed.size();
    }

    writeObjectHeader(*out);
    beginDictionary(*out);
    writeDictionaryEntries(out);

    out->writeFormatted("/Length {0}\n", payloadSize);
    switch (fontFileKind_) {
    case TrueTypeFontFile:
        out->writeFormatted("/Length1 {0}\n", clearSize);
        break;
    case Type1FontFile:
        out->writeFormatted("/Length1 {0}\n", length1_);
        out->writeFormatted("/Length2 {0}\n", length2_);
        out->writeFormatted("/Length3 {0}\n", length3_);
        break;
    case Type1CFontFile:
        out->write(std::string_view("/Subtype /Type1C\n"));
        break;
    case CIDFontType0CFontFile:
        out->write(std::string_view("/Subtype /CIDFontType0C\n"));
        break;
    default:
        break;
    }
    if (compression_ == 1)
        out->write(std::string_view("/Filter [/FlateDecode]\n"));
    endDictionary(*out);
    out->write(std::string_view("stream\r\n"));
    if (trailer()->isEncrypted()) {
        trailer()->getEncryption()->writeEncryptedBytes(out, payload, payloadSize, getObjectNumber());
    } else {
        out->writeBytes(payload, payloadSize);
    }
    out->write(std::string_view("\r\nendstream\n"));
    writeObjectFooter(*out);
}

} // namespace Drawing::PDF
