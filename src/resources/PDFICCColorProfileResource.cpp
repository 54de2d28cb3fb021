#include "resources/PDFICCColorProfileResource.h"

#include <algorithm>
#include <cmath>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
#include "drawpdf/core/Exception.h"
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

bool PDFICCColorProfileResource::substituteCMYK(const Drawing::ICCColor& color, Drawing::CMYKComponents& cmyk,
                                                const char* unit, int line)
{
    const Drawing::ICCColorSpace& profile = *color.getICCColorSpace();
    const std::span<const float> components = color.getColors();
    const Drawing::ColorSubstitute& substitute = color.getColorSubstitute();
    if (substitute.hasCMYKSubstitute()) {
        cmyk = substitute.getCMYK();
    } else if (profile.getSignature() == Drawing::ColorSpaceSignature::CMYK) {
        cmyk = {components[0], components[1], components[2], components[3]};
    } else if (profile.getSignature() == Drawing::ColorSpaceSignature::Gray) {
        return false;
    } else {
        const SmartPtr<Drawing::RGBColor> rgb = color.toRGB();
        cmyk = Drawing::Color::RGBtoCMYK(rgb->getR(), rgb->getG(), rgb->getB());
    }
    for (double* value : {&cmyk.c, &cmyk.m, &cmyk.y, &cmyk.k}) {
        if (!std::isfinite(*value))
            throwAtCodeLocation(Core::InvalidArgumentException(u"a CMYK substitute must have finite components"), unit, line);
        *value = std::clamp(*value, 0.0, 1.0);
    }
    return true;
}

} // namespace Drawing::PDF
