#include <gtest/gtest.h>

#include "drawpdf/PDFSecurity.h"
#include "drawpdf/PDFSettings.h"

namespace {

using namespace Drawing::PDF;

TEST(PDFSettings, Defaults)
{
    const PDFSettings s;
    EXPECT_EQ(s.imageCompression, Core::String(u"JPEG"));
    EXPECT_TRUE(s.compressStreams);
    EXPECT_EQ(s.fontMode, 1);
    EXPECT_TRUE(s.embedFonts);
    EXPECT_TRUE(s.embedType1Fonts);
    EXPECT_FALSE(s.omitSubsetTag);
    EXPECT_FALSE(s.grayscaleImages);
    EXPECT_EQ(s.standard, PlainPDF);
    EXPECT_TRUE(s.userPassword.empty());
    EXPECT_TRUE(s.ownerPassword.empty());
    EXPECT_EQ(s.permissions, 0);
    EXPECT_EQ(s.reserved, 40);
    EXPECT_FALSE(s.hideToolbar || s.hideMenubar || s.hideWindowUI || s.fitWindow || s.centerWindow || s.displayDocTitle);
    EXPECT_EQ(s.numberPrecision, 3);
}

TEST(PDFSecurity, CopiesItsFields)
{
    const PDFSecurity original(u"user", u"owner", -4, false);
    PDFSecurity copy(u"", u"", 0, true);
    copy = original;
    EXPECT_EQ(copy.userPassword, Core::String(u"user"));
    EXPECT_EQ(copy.ownerPassword, Core::String(u"owner"));
    EXPECT_EQ(copy.permissions, -4);
    EXPECT_FALSE(copy.use128BitKey);
    EXPECT_EQ(copy.getReferenceCount(), 0);
}

} // namespace

#include "drawpdf/TimeStamp.h"

namespace {

TEST(TimeStamp, KeepsItsMillisecondOrReadsTheClock)
{
    const Drawing::PDF::TimeStamp given(2011, 3, 7, 14, 5, 9, 250);
    EXPECT_EQ(given.millisecond, 250);
    EXPECT_EQ(given.day, 7);
    const Drawing::PDF::TimeStamp now(true);
    EXPECT_EQ(now.millisecond, 0);
    EXPECT_GE(now.year, 2024);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
}

} // namespace
