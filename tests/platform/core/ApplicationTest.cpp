#include "drawpdf/core/Application.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>

#include "drawpdf/core/Exception.h"

namespace {

using Core::Application;
using Core::ByteArray;
using Core::String;

ByteArray load(const char16_t* name)
{
    SmartPtr<Core::IO::Stream> stream = Application::loadNonEncryptedResource(String(name));
    EXPECT_EQ(stream->seek(0, Core::IO::SeekOrigin::Current), 0);
    return ByteArray::loadFromStream(*stream);
}

TEST(ApplicationTest, ServesRegisteredBytesFromTheStart)
{
    Application::registerResource(String(u"test/one.bin"), ByteArray{1, 2, 3});
    EXPECT_EQ(load(u"test/one.bin"), (ByteArray{1, 2, 3}));
    // Every load is a stream of its own.
    EXPECT_EQ(load(u"test/one.bin"), (ByteArray{1, 2, 3}));

    Application::registerResource(String(u"test/one.bin"), ByteArray{9});
    EXPECT_EQ(load(u"test/one.bin"), (ByteArray{9}));

    Application::registerResource(String(u"test/empty.bin"), ByteArray());
    EXPECT_TRUE(load(u"test/empty.bin").empty());

    EXPECT_TRUE(Application::unregisterResource(String(u"test/one.bin")));
    EXPECT_TRUE(Application::unregisterResource(String(u"test/empty.bin")));
    EXPECT_FALSE(Application::unregisterResource(String(u"test/one.bin")));
}

TEST(ApplicationTest, MissingNameThrowsAndNamesIt)
{
    // A name is a key, never a path: an existing file is not found through it.
    for (const char16_t* name : {u"test/missing.icc", u"/etc/hostname", u"adobergb1998.icc"}) {
        try {
            Application::loadNonEncryptedResource(String(name));
            ADD_FAILURE() << "no exception for " << String(name).toUtf8();
        } catch (const Core::Exception& error) {
            EXPECT_EQ(error.getMessageNumber(), 0);
            EXPECT_NE(error.getDetail().find(String(name)), String::npos) << error.getDetail().toUtf8();
        }
    }
}

TEST(ApplicationTest, DefaultAdobeRGBProfile)
{
    const ByteArray bytes = load(u"AdobeRGB1998.icc");
    ASSERT_GE(bytes.size(), 128u);
    EXPECT_EQ(bytes.view().substr(36, 4), "acsp");
    EXPECT_EQ(bytes, load(u"AdobeRGB1998.icc"));

    cmsHPROFILE profile = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(cmsGetColorSpace(profile), cmsSigRgbData);
    EXPECT_EQ(cmsChannelsOf(cmsGetColorSpace(profile)), 3u);
    EXPECT_EQ(cmsGetDeviceClass(profile), cmsSigDisplayClass);
    EXPECT_LT(cmsGetProfileVersion(profile), 3.0);

    char description[128] = {};
    cmsGetProfileInfoASCII(profile, cmsInfoDescription, "en", "US", description, sizeof description);
    EXPECT_NE(std::string(description).find("Adobe RGB (1998)"), std::string::npos) << description;

    // The colorants adapted to D50 and the gamma of Adobe RGB (1998).
    const struct {
        cmsTagSignature colorant;
        cmsTagSignature curve;
        double x, y, z;
    } channels[] = {
        {cmsSigRedColorantTag, cmsSigRedTRCTag, 0.6097, 0.3111, 0.0195},
        {cmsSigGreenColorantTag, cmsSigGreenTRCTag, 0.2053, 0.6257, 0.0609},
        {cmsSigBlueColorantTag, cmsSigBlueTRCTag, 0.1492, 0.0632, 0.7446},
    };
    for (const auto& channel : channels) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, channel.colorant));
        ASSERT_NE(xyz, nullptr);
        EXPECT_NEAR(xyz->X, channel.x, 0.002);
        EXPECT_NEAR(xyz->Y, channel.y, 0.002);
        EXPECT_NEAR(xyz->Z, channel.z, 0.002);
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, channel.curve));
        ASSERT_NE(curve, nullptr);
        EXPECT_NEAR(cmsEstimateGamma(curve, 0.001), 563.0 / 256.0, 0.001);
    }
    cmsCloseProfile(profile);
}

TEST(ApplicationTest, HostProfileTakesPrecedenceOverTheDefault)
{
    const ByteArray builtIn = load(u"AdobeRGB1998.icc");
    Application::registerResource(String(u"AdobeRGB1998.icc"), ByteArray{7, 7});
    EXPECT_EQ(load(u"AdobeRGB1998.icc"), (ByteArray{7, 7}));
    Application::unregisterResource(String(u"AdobeRGB1998.icc"));
    EXPECT_EQ(load(u"AdobeRGB1998.icc"), builtIn);
}

} // namespace
