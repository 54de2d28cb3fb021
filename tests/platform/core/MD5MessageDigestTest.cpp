#include "platform/core/MD5MessageDigest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Core::ByteArray;
using Core::MD5MessageDigest;

std::string hex(const ByteArray& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

// RFC 1321, A.5.
const struct {
    const char* input;
    const char* digest;
} rfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5MessageDigestTest, RFC1321Suite)
{
    for (const auto& c : rfc1321Suite)
        EXPECT_EQ(hex(MD5MessageDigest::hash(ByteArray::fromString(c.input))), c.digest) << '"' << c.input << '"';
}

TEST(MD5MessageDigestTest, PiecesGiveTheWholeDigestAndDigestStartsOver)
{
    const std::string input = rfc1321Suite[6].input;
    MD5MessageDigest md5;
    // Pieces that straddle the 64-byte block boundary.
    md5.update(reinterpret_cast<const std::uint8_t*>(input.data()), 1);
    md5.update(reinterpret_cast<const std::uint8_t*>(input.data()) + 1, 0);
    md5.update(reinterpret_cast<const std::uint8_t*>(input.data()) + 1, 70);
    md5.update(ByteArray::fromString(input.substr(71)));
    EXPECT_EQ(hex(md5.digest()), rfc1321Suite[6].digest);

    EXPECT_EQ(hex(md5.digest()), rfc1321Suite[0].digest);
    md5.update(ByteArray::fromString("abc"));
    EXPECT_EQ(hex(md5.digest()), rfc1321Suite[2].digest);
}

} // namespace
