#include <gtest/gtest.h>

#include <lcms2.h>
#include <png.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/ImageFiles.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/Image.h"
#include "drawpdf/drawing/IndexedColorSpace.h"
#include "platform/codec/DefaultProfiles.h"
#include "platform/codec/IccProfile.h"

using namespace Drawing;

namespace {

Core::ByteArray saveProfile(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Core::ByteArray bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// A device link on two colorants ("2CLR"), whose header passes the colour space's own check.
Core::ByteArray twoChannelProfile()
{
    cmsToneCurve* identity = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[2] = {identity, identity};
    const Core::ByteArray bytes = saveProfile(cmsCreateLinearizationDeviceLink(cmsSig2colorData, curves));
    cmsFreeToneCurve(identity);
    return bytes;
}

Core::ByteArray grayProfile()
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    const Core::ByteArray bytes = saveProfile(cmsCreateGrayProfile(cmsD50_xyY(), gamma));
    cmsFreeToneCurve(gamma);
    return bytes;
}

// The Adobe RGB profile with the type of its red curve overwritten: the header and the tag table, all
// that libpng checks, stay valid.
Core::ByteArray corruptedProfile()
{
    Core::ByteArray bytes = Core::DefaultProfiles::adobeRGB1998();
    const auto read32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
            bytes[at + 3];
    };
    const std::uint32_t tags = read32(128);
    for (std::uint32_t i = 0; i < tags; ++i) {
        const std::size_t entry = 132 + 12 * i;
        if (read32(entry) == makeSignature('r', 'T', 'R', 'C'))
            std::memcpy(bytes.data() + read32(entry + 4), "xxxx", 4);
    }
    return bytes;
}

std::string detailOf(const std::function<void()>& make)
{
    try {
        make();
    } catch (const Core::InvalidArgumentException& error) {
        return error.getDetail().toUtf8();
    }
    return "(no InvalidArgumentException)";
}

} // namespace

TEST(ImageProfile, ValidProfilesReportTheirSpace)
{
    const auto rgb = Codec::IccProfile::inspect(Core::DefaultProfiles::adobeRGB1998());
    EXPECT_EQ(rgb.signature, ColorSpaceSignature::RGB);
    EXPECT_EQ(rgb.channelCount, 3);
    const auto gray = Codec::IccProfile::inspect(grayProfile());
    EXPECT_EQ(gray.signature, ColorSpaceSignature::Gray);
    EXPECT_EQ(gray.channelCount, 1);

    const SmartPtr<Image> image =
        Image::fromPixels(1, 1, 8, makeSmart<ICCColorSpace>(grayProfile()), Core::ByteArray{9});
    EXPECT_EQ(image->getICCProfile()->getSignature(), ColorSpaceSignature::Gray);
}

TEST(ImageProfile, UnusableProfilesAreRefused)
{
    const Core::ByteArray twoChannels = twoChannelProfile();
    ASSERT_EQ(makeSmart<ICCColorSpace>(twoChannels)->getComponentCount(), 2);

    const Core::ByteArray corruptPng = drawpdf::test::writePng(
        drawpdf::test::PngFile(1, 1, 8, PNG_COLOR_TYPE_RGB, {1, 2, 3}).withProfile(corruptedProfile()));

    const auto grayJpeg = [](Core::ByteArray profile) {
        return drawpdf::test::writeJpeg(
            drawpdf::test::JpegFile(8, 8, 1, std::vector<std::uint8_t>(64, 100)).withProfile(std::move(profile)));
    };
    const Core::ByteArray mismatchedJpeg = drawpdf::test::writeJpeg(
        drawpdf::test::JpegFile(8, 8, 3, std::vector<std::uint8_t>(192, 100)).withProfile(grayProfile()));

    const auto otherProfile = makeSmart<ICCColorSpace>(grayProfile());
    const auto adobe = makeSmart<ICCColorSpace>(Core::DefaultProfiles::adobeRGB1998());

    struct Case {
        const char* name;
        std::function<void()> make;
        const char* detail;
    };
    const Case cases[] = {
        {"two channels, raw",
            [&] { Image::fromPixels(1, 1, 8, makeSmart<ICCColorSpace>(twoChannels), Core::ByteArray(2)); },
            "neither 1, 3 nor 4"},
        {"two channels in a JPEG", [&] { Image::loadFromBuffer(grayJpeg(twoChannels)); }, "neither 1, 3 nor 4"},
        {"corrupted curve in a PNG", [&] { Image::loadFromBuffer(corruptPng); }, "tags cannot be read"},
        {"gray profile on RGB", [&] { Image::loadFromBuffer(mismatchedJpeg); }, "does not describe"},
        {"palette of two profiles",
            [&] {
                const std::vector<SmartPtr<Color>> palette{
                    makeSmart<ICCColor>(adobe, std::initializer_list<float>{1, 0, 0}),
                    makeSmart<ICCColor>(otherProfile, std::initializer_list<float>{1})};
                Image::fromPixels(1, 1, 8, makeSmart<IndexedColorSpace>(palette), Core::ByteArray{0});
            },
            "different profiles"},
    };
    for (const Case& c : cases)
        EXPECT_NE(detailOf(c.make).find(c.detail), std::string::npos) << c.name << ": " << detailOf(c.make);
}

namespace {

// Conversions between profiles: sRGB primaries land inside Adobe RGB (1998), white stays white, and
// samples convert as the single colours do.
TEST(ImageProfile, ConvertsBetweenProfiles)
{
    const ICCColorSpace srgb(drawpdf::test::version4RgbProfile());
    const ICCColorSpace adobe(Core::DefaultProfiles::adobeRGB1998());
    const ICCColorSpace gray(grayProfile());
    EXPECT_EQ(Codec::IccProfile::majorVersion(srgb), 4);
    EXPECT_EQ(Codec::IccProfile::majorVersion(adobe), 2);

    const float red[] = {1, 0, 0};
    const std::vector<float> inAdobe = Codec::IccProfile::convertColor(srgb, adobe, red);
    ASSERT_EQ(inAdobe.size(), 3u);
    EXPECT_GT(inAdobe[0], 0.8f);
    EXPECT_LT(inAdobe[0], 0.95f) << "sRGB red is less saturated than Adobe RGB's";
    EXPECT_LT(inAdobe[1], 0.05f);
    EXPECT_LT(inAdobe[2], 0.05f);
    const float white[] = {1.0f};
    for (const float component : Codec::IccProfile::convertColor(gray, adobe, white))
        EXPECT_GT(component, 0.99f);

    const std::uint8_t samples[] = {255, 0, 0, 255, 255, 255};
    const Core::ByteArray converted = Codec::IccProfile::convertSamples(srgb, adobe, samples, 2);
    ASSERT_EQ(converted.size(), 6u);
    EXPECT_NEAR(converted[0], inAdobe[0] * 255.0f, 2.0f);
    EXPECT_LT(converted[1], 10);
    EXPECT_GT(converted[3], 250);
    EXPECT_GT(converted[4], 250);
    EXPECT_GT(converted[5], 250);
}

} // namespace
