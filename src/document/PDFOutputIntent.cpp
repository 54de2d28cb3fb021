#include "document/PDFOutputIntent.h"

#include "document/PDFCatalog.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/core/Application.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "platform/codec/IccProfile.h"

namespace Drawing::PDF {

namespace {

// ICC.1:2001-04, 6.1: the header's size, device class and version fields.
constexpr std::size_t sizeOffset = 0;
constexpr std::size_t versionOffset = 8;
constexpr std::size_t classOffset = 12;

std::uint32_t bigEndian32(const Core::ByteArray& bytes, std::size_t offset) noexcept
{
    return static_cast<std::uint32_t>(bytes[offset]) << 24 | static_cast<std::uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 8 | static_cast<std::uint32_t>(bytes[offset + 3]);
}

[[noreturn]] void refuseProfile(const char16_t* reason, int line)
{
    Core::VariantArray arguments{Core::String(PDFOutputIntent::profileResourceName), Core::String(reason)};
    throwAtCodeLocation(Core::Exception(24040, std::move(arguments)), "PDFOutputIntent", line);
}

} // namespace

PDFOutputIntent::PDFOutputIntentCS::PDFOutputIntentCS(PDFTrailer* trailer, SmartPtr<Drawing::ICCColorSpace> profile)
    : PDFObject(trailer), profile_(std::move(profile))
{
    if (!profile_)
        Core::throwNullPointer();
    takeObjectNumber();
}

PDFOutputIntent::PDFOutputIntentCS::~PDFOutputIntentCS() = default;

void PDFOutputIntent::PDFOutputIntentCS::write(SmartPtr<PDFStream> out)
{
    const Core::ByteArray& data = profile_->getData();
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->writeFormatted("/N {0}\r", profile_->getComponentCount());
    out->writeFormatted("/Length {0}\r", data.size());
    endDictionary(*out);
    out->write(std::string_view("stream\r\n"));
    // Only PDF/A documents embed the profile, and they are never encrypted.
    out->writeBytes(data);
    out->write(std::string_view("\r\nendstream\n"));
    writeObjectFooter(*out);
}

PDFOutputIntent::PDFOutputIntent(PDFTrailer* trailer) : PDFObject(trailer)
{
    // The profile is checked before the number is taken: a refused profile leaves no number without its
    // object, which PDF/A does not allow.
    prepare();
    takeObjectNumber();
}

PDFOutputIntent::~PDFOutputIntent() = default;

SmartPtr<Drawing::ICCColorSpace> PDFOutputIntent::checkProfile(const Core::ByteArray& bytes)
{
    if (bytes.size() < 128)
        refuseProfile(u"is too short to be a profile", __LINE__);
    if (bigEndian32(bytes, sizeOffset) != bytes.size())
        refuseProfile(u"is not as long as its header says", __LINE__);
    SmartPtr<Drawing::ICCColorSpace> space;
    try {
        space = Drawing::ICCColorSpace::loadFormBuffer(bytes);
    } catch (const Core::InvalidArgumentException&) {
        refuseProfile(u"is not an ICC profile", __LINE__);
    }
    // PDF/A-1 is based on PDF 1.4, which reads ICC profiles up to version 2 (ISO 19005-1, 6.2.2).
    if (bytes[versionOffset] != 2)
        refuseProfile(u"is not of ICC version 2", __LINE__);
    const std::uint32_t deviceClass = bigEndian32(bytes, classOffset);
    if (deviceClass != Drawing::makeSignature('m', 'n', 't', 'r') && deviceClass != Drawing::makeSignature('p', 'r', 't', 'r'))
        refuseProfile(u"is neither a display nor an output profile", __LINE__);
    if (space->getSignature() != Drawing::ColorSpaceSignature::RGB || space->getComponentCount() != 3)
        refuseProfile(u"is not an RGB profile of three components", __LINE__);
    return space;
}

void PDFOutputIntent::prepare()
{
    if (profile_ || trailer()->isPDFX() || !trailer()->isPDFA())
        return;
    profile_ = loadProfile();
}

SmartPtr<Drawing::ICCColorSpace> PDFOutputIntent::loadProfile()
{
    const SmartPtr<Core::IO::Stream> resource = Core::Application::loadNonEncryptedResource(profileResourceName);
    Core::ByteArray bytes;
    try {
        bytes = Core::ByteArray::loadFromStream(*resource);
    } catch (const Core::IOException&) {
        refuseProfile(u"cannot be read", __LINE__);
    }
    return checkProfile(bytes);
}

bool PDFOutputIntent::isWritten() const noexcept
{
    return trailer()->isPDFX() || trailer()->isPDFA();
}

void PDFOutputIntent::write(SmartPtr<PDFStream> out)
{
    PDFTrailer& document = *trailer();
    if (document.isPDFX()) {
        writeObjectHeader(*out);
        beginDictionary(*out);
        out->write(std::string_view("/Type/OutputIntent\r/S /GTS_PDFX\r"));
        writeStringEntry(out, "OutputCondition", u"CGATS TR 001 (SWOP)", UTF16BE);
        writeStringEntry(out, "OutputConditionIdentifier", u"CGATS TR 001", UTF16BE);
        writeStringEntry(out, "RegistryName", u"http://www.color.org", UTF16BE);
        endDictionary(*out);
        writeObjectFooter(*out);
        return;
    }
    if (!document.isPDFA())
        return;
    // A document that turned PDF/A after it started loads its profile now.
    prepare();
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type/OutputIntent\r/S /GTS_PDFA1\r"));
    PDFOutputIntentCS profile(&document, profile_);
    writeStringEntry(out, "OutputConditionIdentifier", u"CGATS TR 001", UTF16BE);
    out->writeFormatted("/DestOutputProfile {0} 0 R\r", profile.getObjectNumber());
    endDictionary(*out);
    writeObjectFooter(*out);
    profile.write(out);
}

SmartPtr<Drawing::ICCColorSpace> PDFOutputIntent::getProfile()
{
    prepare();
    return profile_;
}

SmartPtr<Drawing::ICCColorSpace> PDFOutputIntent::conversionTarget(const PDFTrailer& document,
                                                                   const Drawing::ICCColorSpace& profile)
{
    if (!document.isPDFA() || Drawing::Codec::IccProfile::majorVersion(profile) <= 2)
        return {};
    const PDFCatalog* catalog = document.getCatalog();
    const SmartPtr<PDFOutputIntent> intent = catalog ? catalog->getOutputIntent() : SmartPtr<PDFOutputIntent>();
    return intent ? intent->getProfile() : SmartPtr<Drawing::ICCColorSpace>();
}

void PDFOutputIntent::warnConverted(const PDFTrailer& document, const Drawing::ICCColorSpace& profile)
{
    const PDFCatalog* catalog = document.getCatalog();
    const SmartPtr<PDFOutputIntent> intent = catalog ? catalog->getOutputIntent() : SmartPtr<PDFOutputIntent>();
    if (!intent || intent->convertedProfiles_.insert(profile.getHashKey()).second)
        Core::Log::warning(Core::String::formatS(24091));
}

} // namespace Drawing::PDF
