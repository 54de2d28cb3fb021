#include "platform/codec/IccProfile.h"

#include <lcms2.h>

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
    if (!handle)
        refuse(u"the ICC profile cannot be read", __LINE__);

    const cmsColorSpaceSignature space = cmsGetColorSpace(handle.get());
    const int channels = static_cast<int>(cmsChannelsOf(space));
    if (channels != 1 && channels != 3 && channels != 4)
        refuse(u"the ICC profile's colour space has neither 1, 3 nor 4 components", __LINE__);

    const cmsProfileClassSignature profileClass = cmsGetDeviceClass(handle.get());
    if (profileClass == cmsSigLinkClass || profileClass == cmsSigAbstractClass || profileClass == cmsSigNamedColorClass)
        refuse(u"the ICC profile is a device link, abstract or named-colour profile, not a colour space", __LINE__);

    // Opening reads only the header and the tag directory; a transform reads the tags themselves.
    const ProfileHandle sRGB(cmsCreate_sRGBProfileTHR(nullptr));
    if (!sRGB)
        refuse(u"the sRGB profile could not be built", __LINE__);
    const std::unique_ptr<void, TransformDeleter> transform(
        cmsCreateTransformTHR(nullptr, handle.get(), cmsFormatterForColorspaceOfProfile(handle.get(), 1, FALSE),
            sRGB.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
    if (!transform)
        refuse(u"the ICC profile's tags cannot be read", __LINE__);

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
