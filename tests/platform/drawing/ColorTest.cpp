#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/ICCColorSpace.h"
#include "drawpdf/drawing/SpotColor.h"

using namespace Drawing;

namespace {

// The 128-byte header of an ICC profile with the given data colour space; nothing else is read.
Core::ByteArray profileHeader(const char (&space)[5], std::uint8_t salt = 0)
{
    Core::ByteArray bytes(128);
    bytes[3] = 128;
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<std::uint8_t>(space[i]);
        bytes[36 + i] = static_cast<std::uint8_t>("acsp"[i]);
    }
    bytes[100] = salt;
    return bytes;
}

} // namespace

TEST(Color, RGBtoCMYK)
{
    struct Case {
        std::uint8_t r, g, b;
        double c, m, y, k;
    };
    const Case cases[] = {
        {255, 0, 0, 0, 1, 1, 0},
        {0, 0, 0, 0, 0, 0, 1},
        {255, 255, 255, 0, 0, 0, 0},
        {51, 102, 153, 2.0 / 3, 1.0 / 3, 0, 0.4},
        {128, 128, 128, 0, 0, 0, 1 - 128 / 255.0},
    };
    for (const Case& t : cases) {
        const CMYKComponents cmyk = Color::RGBtoCMYK(t.r, t.g, t.b);
        SCOPED_TRACE(testing::Message() << int(t.r) << ' ' << int(t.g) << ' ' << int(t.b));
        EXPECT_NEAR(cmyk.c, t.c, 1e-9);
        EXPECT_NEAR(cmyk.m, t.m, 1e-9);
        EXPECT_NEAR(cmyk.y, t.y, 1e-9);
        EXPECT_NEAR(cmyk.k, t.k, 1e-9);
    }
}

TEST(Color, CMYKtoRGB)
{
    struct Case {
        std::uint8_t c, m, y, k;
        RGBComponents rgb;
    };
    const Case cases[] = {
        {0, 0, 0, 255, {0, 0, 0}},
        {0, 0, 0, 0, {255, 255, 255}},
        {255, 0, 0, 0, {0, 255, 255}},
        {0, 128, 0, 0, {255, 127, 255}},
        {0, 0, 0, 128, {127, 127, 127}},
        {255, 255, 255, 0, {0, 0, 0}},
    };
    for (const Case& t : cases)
        EXPECT_EQ(Color::CMYKtoRGB(t.c, t.m, t.y, t.k), t.rgb)
            << int(t.c) << ' ' << int(t.m) << ' ' << int(t.y) << ' ' << int(t.k);
}

TEST(Color, ComponentsOutsideTheUnitRangeAreTakenAsTheNearestEnd)
{
    const float huge = std::numeric_limits<float>::max();
    const float infinity = std::numeric_limits<float>::infinity();
    const SmartPtr<Drawing::CMYKColor> cmyk = Drawing::Color::fromCMYK(huge, -1e30, 0.25, infinity);
    EXPECT_EQ(cmyk->getC(), 1.0);
    EXPECT_EQ(cmyk->getM(), 0.0);
    EXPECT_EQ(cmyk->getY(), 0.25);
    EXPECT_EQ(cmyk->getK(), 1.0);
    const Drawing::ColorSubstitute substitute = Drawing::ColorSubstitute::fromCMYK(-infinity, 2, 0.5, huge);
    EXPECT_EQ(substitute.getCMYK(), (Drawing::CMYKComponents{0.0, 1.0, 0.5, 1.0}));
    EXPECT_EQ(Drawing::SpotColor(u"Ink", substitute, huge).getTint(), 1.0f);
    EXPECT_EQ(Drawing::SpotColor(u"Ink", substitute, -huge).getTint(), 0.0f);
    // NaN is kept for the writers to refuse.
    EXPECT_TRUE(std::isnan(Drawing::Color::fromCMYK(std::nan(""), 0, 0, 0)->getC()));
}

TEST(Color, KindsReportTheirSpaces)
{
    EXPECT_EQ(Color::fromCMYK(0, 0.5, 1, 0)->getColorSpace()->getType(), ColorSpaceType::CMYK);
    EXPECT_EQ(Color::fromRGB(1, 2, 3)->getColorSpace()->getType(), ColorSpaceType::RGB);
    EXPECT_EQ(Color::fromGray(255)->getColorSpace()->getType(), ColorSpaceType::Gray);
    EXPECT_EQ(Color::fromRGB(1, 2, 3)->getColorSpace(), ColorSpace::getDeviceRGB());
    EXPECT_EQ(ColorSpace::getDeviceCMYK()->getComponentCount(), 4);
    EXPECT_EQ(static_cast<int>(ColorSpace::getDeviceOneBitGray()->getType()), 5);

    const auto calibrated = makeSmart<RGBColor>(1, 2, 3, makeSmart<CIERGBColorSpace>());
    EXPECT_NE(calibrated->getColorSpace().cast<CIERGBColorSpace>(), nullptr);
    EXPECT_EQ(calibrated->getColorSpace()->getType(), ColorSpaceType::RGB);

    const SpotColor spot(u"Gold Ink", ColorSubstitute::fromRGB(255, 0, 0), 0.5f);
    EXPECT_EQ(static_cast<int>(spot.getColorSpace()->getType()), 7);
    EXPECT_EQ(spot.toRGB()->getComponents(), (RGBComponents{255, 128, 128}));
}

TEST(Color, IsGray)
{
    EXPECT_TRUE(RGBColor(0, 0, 0).isGray());
    EXPECT_TRUE(RGBColor(200, 200, 200).isGray());
    EXPECT_FALSE(RGBColor(200, 200, 201).isGray());
    EXPECT_FALSE(RGBColor(201, 200, 200).isGray());
    EXPECT_FALSE(RGBColor(255, 0, 0).isGray());
}

TEST(ICCColorSpace, ReadsTheProfileHeader)
{
    const auto rgb = ICCColorSpace::loadFormBuffer(profileHeader("RGB "));
    EXPECT_EQ(rgb->getType(), ColorSpaceType::ICCBased);
    EXPECT_EQ(rgb->getSignature(), ColorSpaceSignature::RGB);
    EXPECT_EQ(rgb->getComponentCount(), 3);
    EXPECT_EQ(ICCColorSpace(profileHeader("Lab ")).getComponentCount(), 3);
    EXPECT_EQ(ICCColorSpace(profileHeader("CMYK")).getComponentCount(), 4);
    EXPECT_EQ(ICCColorSpace(profileHeader("6CLR")).getComponentCount(), 6);

    // One profile loaded twice shares a key; another profile does not.
    EXPECT_EQ(rgb->getHashKey(), ICCColorSpace(profileHeader("RGB ")).getHashKey());
    EXPECT_NE(rgb->getHashKey(), ICCColorSpace(profileHeader("RGB ", 1)).getHashKey());

    Core::ByteArray notAProfile = profileHeader("RGB ");
    notAProfile[36] = 'x';
    EXPECT_THROW(ICCColorSpace{notAProfile}, Core::InvalidArgumentException);
    EXPECT_THROW(ICCColorSpace(Core::ByteArray(64)), Core::InvalidArgumentException);
    EXPECT_THROW(ICCColorSpace(profileHeader("ABCD")), Core::InvalidArgumentException);

    const ICCColor color(rgb, {0.25f, 0.5f, 1.0f});
    EXPECT_EQ(color.getColorCount(), 3);
    EXPECT_EQ(color.getColor(1), 0.5f);
    EXPECT_EQ(color.getColorSpace(), rgb);
    EXPECT_THROW(color.getColor(3), Core::InvalidArgumentException);
}
