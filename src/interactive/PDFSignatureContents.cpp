#include "interactive/PDFSignatureContents.h"

#include <string>
#include <string_view>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/security/CertStore.h"
#include "platform/security/Signature.h"

namespace Drawing::PDF {

namespace {

// Room for "/ByteRange [0 a b len]" with three numbers of up to ten digits each.
constexpr std::size_t byteRangeRoom = 59;

} // namespace

PDFSignatureContents::PDFSignatureContents(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFSignatureMetadata> metadata,
                                           bool timeGiven)
    : PDFObject(trailer.get()), metadata_(std::move(metadata)), timeGiven_(timeGiven)
{
    const SmartPtr<Core::Security::CertStore> store = Core::Security::CertStore::getCertStoreInstance();
    if (!store->open(true))
        throwAtCodeLocation(Core::IOException(24074, {Core::String::fromUtf8(store->getDirectory().string())}),
                            "PDFSignature", 74);
    certificate_ = store->find(metadata_->getSubject(), metadata_->getIssuer(), std::string_view());
    if (!certificate_)
        throwAtCodeLocation(Core::Exception(24019, {metadata_->getSubject(), metadata_->getIssuer()}), "PDFSignature", 75);
}

void PDFSignatureContents::numberForField()
{
    if (getObjectNumber() == 0)
        takeObjectNumber();
}

PDFSignatureContents::~PDFSignatureContents() = default;

void PDFSignatureContents::write(SmartPtr<PDFStream> out)
{
    if (isWritten())
        return;
    PDFStream& stream = *out;
    const PDFSignatureMetadata& metadata = *metadata_;
    // The size of a trial signature is the size of the real one, which is made only when the file is
    // complete; measure it before anything is written, so that a failure leaves no half dictionary.
    const std::size_t length =
        Core::Security::Signature::signDetached(certificate_, Core::ByteArray(), timeGiven_).size();

    writeObjectHeader(stream);
    beginDictionary(stream);
    stream.write(std::string_view("/Type /Sig\n/Filter /Adobe.PPKMS\n/SubFilter /adbe.pkcs7.detached\n"));
    const auto writeText = [&](std::string_view key, const Core::String& text) {
        if (text.empty())
            return;
        stream.write(key);
        writeLiteralString(out, text);
        stream.write(std::string_view("\n"));
    };
    writeText("/Name ", metadata.getName());
    writeText("/Location ", metadata.getLocation());
    writeText("/Reason ", metadata.getReason());
    const TimeStamp& time = *metadata.getTime();
    stream.write(std::string_view("/M "));
    writeLiteralString(out, formatPattern("D:{0:D04}{1:D02}{2:D02}{3:D02}{4:D02}Z", time.year, time.month,
                                                        time.day, time.hour, time.minute));
    stream.write(std::string_view("\n"));

    // The hexadecimal /Contents and the /ByteRange are never encrypted (ISO 32000-1, 7.6.1).
    stream.write(std::string_view("/Contents <"));
    contentsOffset_ = static_cast<std::uint32_t>(stream.getPosition());
    signatureLength_ = static_cast<std::uint32_t>(length);
    const std::string zeros(2 * length, '0');
    stream.write(std::string_view(zeros));
    stream.write(std::string_view(">\n"));
    byteRangeOffset_ = static_cast<std::uint32_t>(stream.getPosition());
    const std::string blanks(byteRangeRoom, ' ');
    stream.write(std::string_view(blanks));
    stream.write(std::string_view("\n"));
    endDictionary(stream);
    writeObjectFooter(stream);
}

void PDFSignatureContents::sign(SmartPtr<PDFStream> out)
{
    if (!isWritten())
        Core::throwNullPointer();
    PDFStream& stream = *out;
    const std::uint32_t end = static_cast<std::uint32_t>(stream.getPosition());
    const std::uint32_t a = contentsOffset_ - 1;
    const std::uint32_t b = contentsOffset_ + 2 * signatureLength_ + 1;
    const std::uint32_t length = end - b;

    stream.seek(byteRangeOffset_, Core::IO::SeekOrigin::Begin);
    stream.writeFormatted("/ByteRange [0 {0} {1} {2}]", a, b, length);

    // ISO 32000-1, 12.8.1: the signature covers the whole file except the hexadecimal string itself.
    // The file is read where it lies when the writer is over memory, as it is for a signed document.
    Core::ByteArray copy;
    const std::uint8_t* file = nullptr;
    std::size_t size = 0;
    if (const Core::IO::MemoryStream* memory = stream.memoryStream()) {
        file = memory->bytes().data();
        size = memory->size();
    } else {
        copy = stream.readAll();
        file = copy.data();
        size = copy.size();
    }
    if (static_cast<std::size_t>(b) + length != size)
        throwAtCodeLocation(Core::Exception(24111),
                            "PDFSignature", 119);
    Core::ByteArray covered;
    covered.reserve(static_cast<std::size_t>(a) + length);
    covered.append(file, a);
    covered.append(file + b, length);
    const Core::ByteArray signature = Core::Security::Signature::signDetached(certificate_, covered, timeGiven_);

    stream.seek(contentsOffset_, Core::IO::SeekOrigin::Begin);
    if (signature.size() != signatureLength_)
        throwAtCodeLocation(Core::Exception(24018), "PDFSignature", 138);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string digits(2 * signature.size(), '0');
    for (std::size_t i = 0; i < signature.size(); ++i) {
        digits[2 * i] = hex[signature[i] >> 4];
        digits[2 * i + 1] = hex[signature[i] & 0x0F];
    }
    stream.write(std::string_view(digits));
    stream.seek(0, Core::IO::SeekOrigin::End);
}

} // namespace Drawing::PDF
