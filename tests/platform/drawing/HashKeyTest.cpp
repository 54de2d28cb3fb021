#include <gtest/gtest.h>

#include "drawpdf/drawing/Font.h"
#include "drawpdf/drawing/GradientBrush.h"
#include "drawpdf/drawing/PatternBrush.h"
#include "drawpdf/drawing/SpotColor.h"

using namespace Drawing;

// Registries share one resource per key, so equal content must give equal keys and any difference
// that changes the written resource must give different ones.

TEST(HashKey, Font)
{
    const Font plain(u"Arial", 12);
    EXPECT_EQ(plain.getHashKey(), Font(u"Arial", 12).getHashKey());
    EXPECT_NE(plain.getHashKey(), Font(u"Arial", 12, Font::boldWeight).getHashKey());
    EXPECT_NE(plain.getHashKey(), Font(u"Arial", 12, Font::normalWeight, FontStyle::Italic).getHashKey());
    // One face whatever the size: the size is applied where the text is drawn.
    EXPECT_EQ(plain.getHashKey(), Font(u"Arial", 12.5f).getHashKey());
    EXPECT_EQ(Font(u"Arial", 12, 650).getFontWeight(), FontWeight::Bold);
    EXPECT_EQ(static_cast<int>(FontWeight::Bold), 4);

    // A key with a suffix stays apart from the key of a family that ends in that suffix.
    Font form(u"Arial", 12);
    form.setHashKey(Core::String::concat(form.getHashKey(), "FormFont"));
    EXPECT_NE(form.getHashKey(), Font(u"ArialFormFont", 12).getHashKey());
    form.setFontSize(14);
    EXPECT_EQ(form.getHashKey(), Core::String::concat(plain.getHashKey(), "FormFont"));
}

TEST(HashKey, Gradient)
{
    auto make = [](std::uint8_t endGray) {
        auto brush = makeSmart<LinearGradientBrush>(0, 0, 0, 1);
        brush->addStop(0, Color::fromRGB(242, 242, 242));
        brush->addStop(1, Color::fromRGB(endGray, endGray, endGray));
        return brush;
    };
    EXPECT_EQ(make(207)->getHashKey(), make(207)->getHashKey());
    EXPECT_NE(make(207)->getHashKey(), make(208)->getHashKey());

    auto moved = make(207);
    moved->setMatrix(Matrix(1, 0, 0, 1, 5, 0));
    EXPECT_NE(moved->getHashKey(), make(207)->getHashKey());

    RadialGradientBrush radial(0, 0, 0, 1);
    radial.addStop(0, Color::fromRGB(242, 242, 242));
    radial.addStop(1, Color::fromRGB(207, 207, 207));
    EXPECT_NE(radial.getHashKey(), make(207)->getHashKey());

    // Spot stops are told apart by their ink, not only by the tint.
    LinearGradientBrush gold(0, 0, 1, 0), silver(0, 0, 1, 0);
    gold.addStop(0, makeSmart<SpotColor>(u"Gold", ColorSubstitute::fromRGB(255, 215, 0), 1.0f));
    silver.addStop(0, makeSmart<SpotColor>(u"Silver", ColorSubstitute::fromRGB(192, 192, 192), 1.0f));
    EXPECT_NE(gold.getHashKey(), silver.getHashKey());
}

// Stops are added to the key one by one; the key must be the one a rebuild over every stop gives
// (bench/document_bench's gradientStops shows the time grows in proportion to the stops).
TEST(HashKey, GradientStopsAddUpToTheRebuiltKey)
{
    LinearGradientBrush added(0, 0, 1, 0);
    for (int i = 0; i < 50000; ++i)
        added.addStop(static_cast<float>(i) / 50000.0f, Color::fromRGB(static_cast<std::uint8_t>(i), 0, 0), 0.5f);

    LinearGradientBrush rebuilt(0, 0, 1, 0);
    for (const GradientStop& stop : added.getStops())
        rebuilt.addStop(stop.position, stop.color, stop.opacity);
    // Setting the spread as it is rebuilds the whole key.
    rebuilt.setSpreadMethod(rebuilt.getSpreadMethod());
    EXPECT_EQ(added.getHashKey(), rebuilt.getHashKey());
    rebuilt.clearStops();
    EXPECT_EQ(rebuilt.getHashKey(), LinearGradientBrush(0, 0, 1, 0).getHashKey());
}

TEST(HashKey, SpotInkAndPattern)
{
    const SpotColor half(u"Gold Ink", ColorSubstitute::fromRGB(255, 0, 0), 0.5f);
    const SpotColor full(u"Gold Ink", ColorSubstitute::fromRGB(255, 0, 0), 1.0f);
    EXPECT_EQ(half.getHashKey(), full.getHashKey());
    EXPECT_NE(half.getHashKey(), SpotColor(u"Gold Ink", ColorSubstitute::fromCMYK(0, 0.5, 1, 0)).getHashKey());

    PatternBrush first(nullptr), second(nullptr);
    EXPECT_LT(first.getHashKey(), second.getHashKey());
    const Core::String before = first.getHashKey();
    first.setMatrix(Matrix(2, 0, 0, 2, 0, 0));
    EXPECT_TRUE(first.hasTransform());
    EXPECT_NE(first.getHashKey(), before);
}
