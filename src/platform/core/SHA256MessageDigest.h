#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "drawpdf/core/ByteArray.h"

namespace Core {

// The published SHA-256 (FIPS 180-4), fed in pieces. OpenSSL's direct implementation: it needs no
// provider, so hashing keys does not load OpenSSL's algorithm tables (about 2 MB and 2 ms a process).
class SHA256MessageDigest {
public:
    static constexpr std::size_t digestLength = 32;

    SHA256MessageDigest();
    SHA256MessageDigest(const SHA256MessageDigest&) = delete;
    SHA256MessageDigest& operator=(const SHA256MessageDigest&) = delete;

    void update(const void* bytes, std::size_t length);
    void update(const ByteArray& bytes) { update(bytes.data(), bytes.size()); }
    // The digest of everything fed so far; the digest then starts over empty.
    std::array<std::uint8_t, digestLength> digest();

    static std::array<std::uint8_t, digestLength> hash(const void* bytes, std::size_t length);

private:
    void start();

    // OpenSSL's SHA256_CTX, kept here so the header stays free of OpenSSL.
    alignas(8) unsigned char state_[128];
};

} // namespace Core
