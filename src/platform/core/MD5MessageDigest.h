#pragma once

#include <cstddef>
#include <cstdint>

#include "drawpdf/core/ByteArray.h"

namespace Core {

// The published MD5 (RFC 1321), fed in pieces. OpenSSL's direct implementation: it needs no provider,
// so a document that only hashes does not load OpenSSL's algorithm tables.
class MD5MessageDigest {
public:
    static constexpr std::size_t digestLength = 16;

    MD5MessageDigest();
    ~MD5MessageDigest();
    MD5MessageDigest(const MD5MessageDigest&) = delete;
    MD5MessageDigest& operator=(const MD5MessageDigest&) = delete;

    void update(const std::uint8_t* bytes, std::size_t length);
    void update(const ByteArray& bytes) { update(bytes.data(), bytes.size()); }
    // The 16 bytes of the digest of everything fed so far; the digest then starts over empty.
    ByteArray digest();

    static ByteArray hash(const std::uint8_t* bytes, std::size_t length);
    static ByteArray hash(const ByteArray& bytes) { return hash(bytes.data(), bytes.size()); }

private:
    void start();

    // OpenSSL's MD5_CTX, kept here so the header stays free of OpenSSL.
    alignas(8) unsigned char state_[128];
};

} // namespace Core
