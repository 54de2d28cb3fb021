#include "resources/PDFICCColorProfileResource.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
#include "platform/codec/ByteArrayZipper.h"

namespace Drawing::PDF {

PDFICCColorProfileResource::PDFICCStreamObj::PDFICCStreamObj(PDFTrailer* trailer,
                                                             SmartPtr<Drawing::ICCColorSpace> colorSpace)
    : PDFObject(trailer), colorSpace_(std::move(colorSpace))
{
    // Dereferencing first refuses a null profile before a number is spent on it.
    (void)colorSpace_->getComponentCount();
    takeObjectNumber();
}

PDFICCColorProfileResource::PDFICCStreamObj::~PDFICCStreamObj() = default;

void PDFICCColorProfileResource::PDFICCStreamObj::write(SmartPtr<PDFStream> out)
{
    const Drawing::ICCColorSpace& profile = *colorSpace_;
    // Profiles are compressed whatever the settings say: they are large and never read by a person.
    const Core::ByteArray compressed = Core::ByteArrayZipper::compress(profile.getData());

    writeObjectHeader(*out);
    beginDictionary(*out);
    out->writeFormatted("/N {0}\n", profile.getComponentCount());
    switch (profile.getSignature()) {
    case Drawing::ColorSpaceSignature::CMYK:
        out->write(std::string_view("/Alternate /DeviceCMYK\n"));
        break;
    case Drawing::ColorSpaceSignature::Gray:
        out->write(std::string_view("/Alternate /DeviceGray\n"));
        break;
    case Drawing::ColorSpaceSignature::RGB:
        out->write(std::string_view("/Alternate /DeviceRGB\n"));
        break;
    default:
        break;
    }
    out->write(std::string_view("/Filter [/FlateDecode]\n"));
    out->writeFormatted("/Length {0}\n", compressed.size());
    endDictionary(*out);
    out->write(std::string_view("stream\n"));
    if (trailer()->isEncrypted())
        trailer()->getEncryption()->writeEncryptedBytes(out, compressed, getObjectNumber());
    else
        out->writeBytes(compressed);
    out->write(std::string_view("\nendstream\n"));
    writeObjectFooter(*out);
}

PDFICCColorProfileResource::PDFICCColorProfileResource(PDFTrailer* trailer, SmartPtr<Drawing::ICCColorSpace> colorSpace)
    : PDFResource(trailer)
{
    key_ = colorSpace->getHashKey();
    stream_ = makeSmart<PDFICCStreamObj>(trailer, std::move(colorSpace));
    takeObjectNumber();
}

PDFICCColorProfileResource::~PDFICCColorProfileResource() = default;

void PDFICCColorProfileResource::write(SmartPtr<PDFStream> out)
{
    writeObjectHeader(*out);
    out->writeFormatted("[/ICCBased {0} 0 R]\r", stream_->getObjectNumber());
    writeObjectFooter(*out);
    stream_->write(out);
}

} // namespace Drawing::PDF
