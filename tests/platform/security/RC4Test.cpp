#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawpdf/core/Exception.h"
#include "platform/security/RC4.h"

namespace {

using Core::Security::RC4;

std::vector<std::uint8_t> fromHex(std::string hex)
{
    std::erase(hex, ' ');
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// RFC 6229, section 2: the keystream (the encryption of zeros) at a given offset.
struct KeystreamCase {
    const char* key;
    std::size_t offset;
    const char* keystream;
};

constexpr KeystreamCase rfc6229[] = {
    {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
    {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
    {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
    {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
    {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
    {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
    {"0102030405060708090a0b0c0d0e0f10", 240, "065902e4b620f6cc36c8589f66432f2b"},
    {"0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
    {"ebb46227c6cc8b37641910833222772a", 0, "720c94b63edf44e131d950ca211a5a30"},
    {"ebb46227c6cc8b37641910833222772a", 16, "c366fdeacf9ca80436be7c358424d20b"},
};

TEST(RC4, MatchesRfc6229Keystreams)
{
    for (const KeystreamCase& c : rfc6229) {
        const std::vector<std::uint8_t> key = fromHex(c.key);
        const std::vector<std::uint8_t> expected = fromHex(c.keystream);
        RC4 cipher(key.data(), key.size());
        std::vector<std::uint8_t> stream(c.offset + expected.size(), 0);
        cipher.cryptRange(stream.data(), stream.size());
        EXPECT_EQ(std::vector<std::uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(c.offset), stream.end()),
                  expected)
            << "key " << c.key << " offset " << c.offset;
    }
}

TEST(RC4, KeystreamContinuesAcrossCallsAndRestartsWithTheKey)
{
    const std::vector<std::uint8_t> key = fromHex("0102030405");
    RC4 cipher(key.data(), key.size());
    // Uneven pieces must give the same keystream as one call: offsets 0 and 16 of RFC 6229.
    std::vector<std::uint8_t> stream(32, 0);
    cipher.cryptRange(stream.data(), 7);
    cipher.cryptRange(stream.data() + 7, 25);
    EXPECT_EQ(stream, fromHex("b2396305f03dc027ccc3524a0a1118a8 6982944f18fc82d589c403a47a0d0919"));

    cipher.setKey(key.data(), key.size());
    std::uint8_t first = 0;
    cipher.cryptRange(&first, 1);
    EXPECT_EQ(first, 0xB2);
}

TEST(RC4, DecryptingRestoresTheInputAndOutputMayBeSeparate)
{
    const std::vector<std::uint8_t> key = fromHex("0102030405060708090a0b0c0d0e0f10");
    const std::string text = "Attack at dawn (and bring \\ the maps)";
    const std::vector<std::uint8_t> clear(text.begin(), text.end());
    std::vector<std::uint8_t> encrypted(clear.size());
    RC4 cipher(key.data(), key.size());
    cipher.cryptRange(clear.data(), encrypted.data(), clear.size());
    EXPECT_NE(encrypted, clear);
    cipher.setKey(key.data(), key.size());
    cipher.cryptRange(encrypted.data(), encrypted.size());
    EXPECT_EQ(encrypted, clear);
}

TEST(RC4, RefusesKeysOutsideOneTo256Bytes)
{
    const std::vector<std::uint8_t> key(257, 1);
    RC4 cipher;
    EXPECT_THROW(cipher.setKey(key.data(), 0), Core::InvalidArgumentException);
    EXPECT_THROW(cipher.setKey(key.data(), 257), Core::InvalidArgumentException);
    EXPECT_NO_THROW(cipher.setKey(key.data(), 256));
}

} // namespace
