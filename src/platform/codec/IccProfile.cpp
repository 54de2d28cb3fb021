#include "platform/codec/IccProfile.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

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

    using TransformHandle = std::unique_ptr<void, TransformDeleter>;

    cmsUInt32Number formatOf(const ICCColorSpace& space, int bytesPerSample)
    {
        switch (space.getComponentCount()) {
        case 1: return bytesPerSample == 1 ? TYPE_GRAY_8 : TYPE_GRAY_16;
        case 3: return bytesPerSample == 1 ? TYPE_RGB_8 : TYPE_RGB_16;
        case 4: return bytesPerSample == 1 ? TYPE_CMYK_8 : TYPE_CMYK_16;
        default: refuse(u"an ICC conversion needs a gray, RGB or CMYK profile", __LINE__);
        }
    }

    ProfileHandle open(const ICCColorSpace& space)
    {
        const Core::ByteArray& bytes = space.getData();
        ProfileHandle handle(cmsOpenProfileFromMemTHR(nullptr, bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
        if (!handle)
            refuse(u"the ICC profile cannot be read", __LINE__);
        return handle;
    }

    // flags: a transform of one colour gains nothing from the tables Little CMS optimises into, which
    // take milliseconds to build.
    TransformHandle transform(const ICCColorSpace& source, const ICCColorSpace& target, int bytesPerSample,
                              cmsUInt32Number flags)
    {
        const ProfileHandle from = open(source);
        const ProfileHandle to = open(target);
        TransformHandle handle(cmsCreateTransformTHR(nullptr, from.get(), formatOf(source, bytesPerSample), to.get(),
                                                     formatOf(target, bytesPerSample), INTENT_PERCEPTUAL, flags));
        if (!handle)
            refuse(u"no conversion between the two ICC profiles could be built", __LINE__);
        return handle;
    }

    // The transforms of this thread's last conversions: a page sets the same colours again and again, and
    // building a transform costs far more than using it. Per thread, so no lock is needed.
    cmsHTRANSFORM cachedTransform(const ICCColorSpace& source, const ICCColorSpace& target, int bytesPerSample,
                                  cmsUInt32Number flags)
    {
        struct Entry {
            Core::String source;
            Core::String target;
            int bytesPerSample;
            cmsUInt32Number flags;
            TransformHandle handle;
        };
        constexpr std::size_t kept = 8;
        thread_local std::vector<Entry> cache;
        for (const Entry& entry : cache) {
            if (entry.bytesPerSample == bytesPerSample && entry.flags == flags && entry.source == source.getHashKey() &&
                entry.target == target.getHashKey())
                return entry.handle.get();
        }
        TransformHandle handle = transform(source, target, bytesPerSample, flags);
        if (cache.size() == kept)
            cache.erase(cache.begin());
        cache.push_back({source.getHashKey(), target.getHashKey(), bytesPerSample, flags, std::move(handle)});
        return cache.back().handle.get();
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

int IccProfile::majorVersion(const ICCColorSpace& space) noexcept
{
    const Core::ByteArray& bytes = space.getData();
    return bytes.size() > 8 ? bytes[8] : 0;
}

Core::ByteArray IccProfile::convertSamples(const ICCColorSpace& source, const ICCColorSpace& target,
                                           const std::uint8_t* samples, std::size_t pixelCount)
{
    cmsHTRANSFORM handle = cachedTransform(source, target, 1, 0);
    Core::ByteArray out(pixelCount * static_cast<std::size_t>(target.getComponentCount()));
    // Little CMS counts pixels in 32 bits: convert in slices.
    constexpr std::size_t slice = std::size_t(1) << 24;
    const auto inStride = static_cast<std::size_t>(source.getComponentCount());
    const auto outStride = static_cast<std::size_t>(target.getComponentCount());
    for (std::size_t done = 0; done < pixelCount; done += slice) {
        const std::size_t count = std::min(slice, pixelCount - done);
        cmsDoTransform(handle, samples + done * inStride, out.data() + done * outStride,
                       static_cast<cmsUInt32Number>(count));
    }
    return out;
}

std::vector<float> IccProfile::convertColor(const ICCColorSpace& source, const ICCColorSpace& target,
                                            std::span<const float> components)
{
    cmsHTRANSFORM handle = cachedTransform(source, target, 2, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    std::uint16_t in[4] = {};
    std::uint16_t out[4] = {};
    const std::size_t count = std::min<std::size_t>(components.size(), 4);
    for (std::size_t i = 0; i < count; ++i)
        in[i] = static_cast<std::uint16_t>(std::clamp(components[i], 0.0f, 1.0f) * 65535.0f + 0.5f);
    cmsDoTransform(handle, in, out, 1);
    std::vector<float> result(static_cast<std::size_t>(target.getComponentCount()));
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<float>(out[i]) / 65535.0f;
    return result;
}

} // namespace Drawing::Codec
