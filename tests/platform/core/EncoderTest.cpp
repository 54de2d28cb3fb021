#include "platform/core/Encoder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Core::ByteArray;
using Core::Encoder;
using Core::String;

struct PdfDocCase {
    std::u16string text;
    ByteArray bytes; // empty: not encodable
};

TEST(EncoderTest, PDFDocEncodingTableEdges)
{
    const PdfDocCase cases[] = {
        {u"AZaz09 ~(\\)", ByteArray::fromString("AZaz09 ~(\\)")},
        {u"\t\n\f\r", {0x09, 0x0A, 0x0C, 0x0D}},
        {u"\u00E9\u00FF\u00A1\u00AE", {0xE9, 0xFF, 0xA1, 0xAE}},
        {u"\u20AC", {0xA0}},
        {u"\u2022\u2020\u0192\u2212\uFB01\u017E", {0x80, 0x81, 0x86, 0x8A, 0x93, 0x9E}},
        {u"\u02D8\u02C7\u02C6\u02D9\u02DD\u02DB\u02DA\u02DC", {0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F}},
        // No byte: CJK, the undefined 0x7F/0x9F/0xAD, C0 and C1 controls, no-break space (0xA0 is the Euro),
        // a character outside the BMP.
        {u"\u4E2D", {}},
        {u"\u007F", {}},
        {u"\u009F", {}},
        {u"\u00AD", {}},
        {u"\u0080", {}},
        {u"\u00A0", {}},
        {std::u16string(1, u'\0'), {}},
        {u"\u0001", {}},
        {u"\u000B", {}},
        {u"\U0001F600", {}},
    };
    for (const PdfDocCase& c : cases) {
        SCOPED_TRACE(String(c.text).toUtf8());
        ByteArray out;
        const bool encodable = !c.bytes.empty();
        EXPECT_EQ(Encoder::canEncodeInPDFDocEncoding(String(c.text)), encodable);
        EXPECT_EQ(Encoder::tryConvertToPDFDocEncoding(String(c.text), out), encodable);
        if (encodable) {
            EXPECT_EQ(out, c.bytes);
            EXPECT_EQ(Encoder::convertStringToMultibyte(String(c.text)), c.bytes);
        }
    }
}

TEST(EncoderTest, MultibyteSubstitutesOneQuestionMarkPerCharacter)
{
    EXPECT_EQ(Encoder::convertStringToMultibyte(String(u"a\U0001F600b\u4E2D\u00E9")),
              (ByteArray{'a', '?', 'b', '?', 0xE9}));
    EXPECT_TRUE(Encoder::convertStringToMultibyte(String()).empty());
}

TEST(EncoderTest, EveryDefinedByteRoundTrips)
{
    const std::set<int> undefined = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x0B, 0x0E, 0x0F,
                                     0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x7F, 0x9F, 0xAD};
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const ByteArray one{static_cast<std::uint8_t>(byte)};
        const String text = Encoder::convertPDFDocEncodingToString(one);
        ASSERT_EQ(text.length(), 1u);
        if (undefined.count(byte)) {
            EXPECT_EQ(text[0], u'\uFFFD');
            continue;
        }
        ByteArray back;
        ASSERT_TRUE(Encoder::tryConvertToPDFDocEncoding(text, back));
        EXPECT_EQ(back, one);
    }
}

TEST(EncoderTest, UTF8)
{
    const struct {
        std::u16string text;
        ByteArray bytes;
    } cases[] = {
        {u"", {}},
        {u"A\u00E9\u20AC", {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        {u"\U0001F600", {0xF0, 0x9F, 0x98, 0x80}},
        {u"\U0010FFFF", {0xF4, 0x8F, 0xBF, 0xBF}},
        {std::u16string{0xD83D}, {0xEF, 0xBF, 0xBD}},
        {std::u16string{0xDC00, u'a'}, {0xEF, 0xBF, 0xBD, 0x61}},
        // The low surrogate first is two lone surrogates, not a pair.
        {std::u16string{0xDE00, 0xD83D}, {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}},
        {std::u16string{0xD83D, u'x'}, {0xEF, 0xBF, 0xBD, 0x78}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(Encoder::convertStringToUTF8(String(c.text)), c.bytes);
    }
}

TEST(EncoderTest, Base64)
{
    const struct {
        ByteArray bytes;
        const char16_t* text;
    } cases[] = {
        // RFC 4648, 10.
        {ByteArray::fromString(""), u""},
        {ByteArray::fromString("f"), u"Zg=="},
        {ByteArray::fromString("fo"), u"Zm8="},
        {ByteArray::fromString("foo"), u"Zm9v"},
        {ByteArray::fromString("foob"), u"Zm9vYg=="},
        {ByteArray::fromString("fooba"), u"Zm9vYmE="},
        {ByteArray::fromString("foobar"), u"Zm9vYmFy"},
        // The last two letters of the alphabet.
        {{0xFB, 0xFF, 0xBF}, u"+/+/"},
        {{0x00, 0x00}, u"AAA="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encoder::encodeBase64(c.bytes), String(c.text)) << String(c.text).toUtf8();
}

} // namespace
