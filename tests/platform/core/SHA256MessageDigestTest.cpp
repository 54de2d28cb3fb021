/*
 * Checks SHA-256 against known digests along two paths: the one-call hash, and a single digest
 * object fed byte by byte and used again for each input.
 */
#include "platform/core/SHA256MessageDigest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Core::SHA256MessageDigest;

std::string hex(const std::array<std::uint8_t, SHA256MessageDigest::digestLength>& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : bytes) {
        // High half first, so 0xBA becomes "ba".
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

TEST(SHA256MessageDigestTest, PublishedVectorsWholeAndInPieces)
{
    // FIPS 180-4 examples; the last spans two blocks.
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    SHA256MessageDigest reused;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(hex(SHA256MessageDigest::hash(c.input.data(), c.input.size())), c.digest);
        // Fed a byte at a time into a digest that starts over after each result.
        for (const char byte : c.input)
            reused.update(&byte, 1);
        // Taking the result also resets the object, which the next case relies on. For the empty
        // input no update happens at all, so this is the digest of no data.
        EXPECT_EQ(hex(reused.digest()), c.digest);
    }
}

} // namespace
