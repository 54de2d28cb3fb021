#include "platform/codec/IccProfile.h"

#include <lcms2.h>

#include <cstdint>
#include <memory>

#include "drawpdf/core/Exception.h"

namespace Drawing::Codec {

namespace {

    struct ProfileCloser {
        void operator()(void* profile) const noexcept { cmsCloseProfile(profile); }
    };
    struct TransformDeleter {
        void operator()(void* transform) const noexcept { cmsDeleteTransform(transform); }
    };
    using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

    // ICC.1:2010, 7.2: a 128-byte header of big-endian fields.
    constexpr std::size_t headerSize = 128;

    std::uint32_t headerField(const Core::ByteArray& profile, std::size_t offset)
    {
        return std::uint32_t(profile[offset]) << 24 | std::uint32_t(profile[offset + 1]) << 16 |
            std::uint32_t(profile[offset + 2]) << 8 | profile[offset + 3];
    }

    // Components of the data colour spaces of ICC.1:2010, table 19; 0 for a number that names none.
    int channelsOf(std::uint32_t space)
    {
        switch (space) {
        case cmsSigGrayData:
        case cmsSig1colorData:
        case cmsSigMCH1Data:
            return 1;
        case cmsSigXYZData:
        case cmsSigLabData:
        case cmsSigLuvData:
        case cmsSigYCbCrData:
        case cmsSigYxyData:
        case cmsSigRgbData:
        case cmsSigHsvData:
        case cmsSigHlsData:
        case cmsSigCmyData:
        case cmsSig3colorData:
        case cmsSigMCH3Data:
            return 3;
        case cmsSigCmykData:
        case cmsSig4colorData:
        case cmsSigMCH4Data:
            return 4;
        default:
            return 0;
        }
    }

    [[noreturn]] void refuse(const char16_t* reason, int line)
    {
        throwAtCodeLocation(Core::InvalidArgumentException(reason), "IccProfile", line);
    }

} // namespace

IccProfile::Info IccProfile::inspect(const Core::ByteArray& profile)
{
    if (profile.empty())
        refuse(u"the ICC profile is empty", __LINE__);
    const ProfileHandle handle(
        cmsOpenProfileFromMemTHR(nullptr, profile.data(), static_cast<cmsUInt32Number>(profile.size())));
    if (!handle || profile.size() < headerSize + 4)
        refuse(u"the ICC profile cannot be read", __LINE__);

    // The header fields are read as the numbers they are: Little CMS's enumerations hold only the
    // values it knows, and any other number stored in one is undefined behaviour.
    const std::uint32_t space = headerField(profile, 16);
    const int channels = channelsOf(space);
    if (channels != 1 && channels != 3 && channels != 4)
        refuse(u"the ICC profile's colour space has neither 1, 3 nor 4 components", __LINE__);

    const std::uint32_t profileClass = headerField(profile, 12);
    if (profileClass == cmsSigLinkClass || profileClass == cmsSigAbstractClass || profileClass == cmsSigNamedColorClass)
        refuse(u"the ICC profile is a device link, abstract or named-colour profile, not a colour space", __LINE__);
    // Readers take the profile as its header and tag table describe it; Little CMS forgives a profile
    // cut short or a tag that lies past the end, readers do not (ICC.1:2010, 7.2.2 and 7.3).
    const std::uint64_t declaredSize = headerField(profile, 0);
    if (declaredSize != profile.size())
        refuse(u"the ICC profile's size differs from the size its header declares", __LINE__);
    const std::uint64_t tagCount = headerField(profile, headerSize);
    if (headerSize + 4 + 12 * tagCount > declaredSize)
        refuse(u"the ICC profile's tag table runs past its end", __LINE__);
    for (std::size_t i = 0; i < tagCount; ++i) {
        const std::size_t entry = headerSize + 4 + 12 * i;
        const std::uint64_t offset = headerField(profile, entry + 4);
        const std::uint64_t size = headerField(profile, entry + 8);
        if (offset < headerSize + 4 + 12 * tagCount || size < 8 || offset + size > declaredSize)
            refuse(u"a tag of the ICC profile lies outside the profile", __LINE__);
    }

    const std::uint32_t connection = headerField(profile, 20);
    if (connection != cmsSigXYZData && connection != cmsSigLabData)
        refuse(u"the ICC profile's connection space is neither XYZ nor Lab", __LINE__);

    // Opening reads only the header and the tag directory; a transform reads the tags themselves.
    // Readers link the profile to their display space as poppler does: black-point compensation under
    // the default relative colorimetric intent, the pipeline kept as it is.
    const ProfileHandle sRGB(cmsCreate_sRGBProfileTHR(nullptr));
    if (!sRGB)
        refuse(u"the sRGB profile could not be built", __LINE__);
    const cmsUInt32Number input = cmsFormatterForColorspaceOfProfile(handle.get(), 1, FALSE);
    struct Link {
        cmsUInt32Number intent;
        cmsUInt32Number flags;
    };
    static constexpr Link links[] = {
        {INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE},
        {INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE | cmsFLAGS_BLACKPOINTCOMPENSATION},
    };
    for (const Link& link : links) {
        const std::unique_ptr<void, TransformDeleter> transform(cmsCreateTransformTHR(
            nullptr, handle.get(), input, sRGB.get(), TYPE_RGB_8, link.intent, link.flags));
        if (!transform)
            refuse(u"the ICC profile's tags cannot be read", __LINE__);
    }

    return {static_cast<ColorSpaceSignature>(space), channels};
}

SmartPtr<ICCColorSpace> IccProfile::forDecodedPixels(Core::ByteArray profile, int componentCount)
{
    const Info info = inspect(profile);
    const ColorSpaceSignature expected = componentCount == 1 ? ColorSpaceSignature::Gray
        : componentCount == 3                                ? ColorSpaceSignature::RGB
                                                             : ColorSpaceSignature::CMYK;
    if (info.signature != expected)
        refuse(u"the embedded ICC profile does not describe the image's colour components", __LINE__);
    return makeSmart<ICCColorSpace>(std::move(profile));
}

void IccProfile::validate(const ICCColorSpace& space)
{
    inspect(space.getData());
}

} // namespace Drawing::Codec
