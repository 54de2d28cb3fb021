#include "platform/codec/DefaultProfiles.h"

#include <lcms2.h>

#include <memory>

#include "drawpdf/core/Exception.h"

namespace Core::DefaultProfiles {

namespace {

struct ProfileCloser {
    void operator()(void* profile) const noexcept { cmsCloseProfile(profile); }
};
struct CurveFreer {
    void operator()(cmsToneCurve* curve) const noexcept { cmsFreeToneCurve(curve); }
};
struct MluFreer {
    void operator()(cmsMLU* mlu) const noexcept { cmsMLUfree(mlu); }
};

[[noreturn]] void throwProfileError(int line)
{
    throwAtCodeLocation(Exception(0, String(u"the built-in Adobe RGB (1998) profile could not be built")),
                        "DefaultProfiles", line);
}

bool writeText(cmsHPROFILE profile, cmsTagSignature tag, const char* text)
{
    const std::unique_ptr<cmsMLU, MluFreer> mlu(cmsMLUalloc(nullptr, 1));
    return mlu && cmsMLUsetASCII(mlu.get(), "en", "US", text) && cmsWriteTag(profile, tag, mlu.get());
}

// Little CMS stamps the header (bytes 24 to 35) with the time of creation; a fixed date keeps the profile,
// and every file that embeds it, the same from run to run. A v2 header has no profile ID to update.
void fixHeaderDate(ByteArray& bytes)
{
    static constexpr std::uint16_t date[6] = {2024, 1, 1, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        bytes[24 + 2 * i] = static_cast<std::uint8_t>(date[i] >> 8);
        bytes[25 + 2 * i] = static_cast<std::uint8_t>(date[i] & 0xFF);
    }
}

ByteArray buildAdobeRGB1998()
{
    // The chromaticities and the 563/256 gamma of the Adobe RGB (1998) Color Image Encoding.
    const cmsCIExyY whitePoint = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.6400, 0.3300, 1.0}, {0.2100, 0.7100, 1.0}, {0.1500, 0.0600, 1.0}};
    const std::unique_ptr<cmsToneCurve, CurveFreer> gamma(cmsBuildGamma(nullptr, 563.0 / 256.0));
    if (!gamma)
        throwProfileError(__LINE__);
    cmsToneCurve* curves[3] = {gamma.get(), gamma.get(), gamma.get()};

    const std::unique_ptr<void, ProfileCloser> profile(cmsCreateRGBProfileTHR(nullptr, &whitePoint, &primaries, curves));
    if (!profile)
        throwProfileError(__LINE__);
    // Version 2 so that PDF/A-1 and PDF/X-1a readers, which predate ICC v4, accept it.
    cmsSetProfileVersion(profile.get(), 2.1);
    if (!writeText(profile.get(), cmsSigProfileDescriptionTag, "drawpdf Adobe RGB (1998) compatible")
        || !writeText(profile.get(), cmsSigCopyrightTag, "No copyright, use freely"))
        throwProfileError(__LINE__);

    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size < 128)
        throwProfileError(__LINE__);
    ByteArray bytes(size);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size))
        throwProfileError(__LINE__);
    bytes.resize(size);
    fixHeaderDate(bytes);
    return bytes;
}

} // namespace

const ByteArray& adobeRGB1998()
{
    static const ByteArray profile = buildAdobeRGB1998();
    return profile;
}

} // namespace Core::DefaultProfiles
