// The low-level digest functions are deprecated in OpenSSL 3 in favour of EVP, whose first use
// initialises the provider machinery; they remain part of every OpenSSL 3 build that keeps the
// deprecated interfaces (Debian's does).
#define OPENSSL_SUPPRESS_DEPRECATED
#include "platform/core/SHA256MessageDigest.h"

#include <openssl/sha.h>

#include "drawpdf/core/Exception.h"

namespace Core {

namespace {

static_assert(sizeof(SHA256_CTX) <= 128 && alignof(SHA256_CTX) <= 8);

SHA256_CTX& context(unsigned char* state) noexcept
{
    return *reinterpret_cast<SHA256_CTX*>(state);
}

[[noreturn]] void throwDigestError(int line)
{
    throwAtCodeLocation(Exception(0, String(u"SHA-256 digest failed")), "SHA256MessageDigest", line);
}

} // namespace

SHA256MessageDigest::SHA256MessageDigest()
{
    start();
}

void SHA256MessageDigest::start()
{
    if (SHA256_Init(&context(state_)) != 1)
        throwDigestError(__LINE__);
}

void SHA256MessageDigest::update(const void* bytes, std::size_t length)
{
    if (length > 0 && SHA256_Update(&context(state_), bytes, length) != 1)
        throwDigestError(__LINE__);
}

std::array<std::uint8_t, SHA256MessageDigest::digestLength> SHA256MessageDigest::digest()
{
    std::array<std::uint8_t, digestLength> result{};
    if (SHA256_Final(result.data(), &context(state_)) != 1)
        throwDigestError(__LINE__);
    start();
    return result;
}

std::array<std::uint8_t, SHA256MessageDigest::digestLength> SHA256MessageDigest::hash(const void* bytes, std::size_t length)
{
    SHA256MessageDigest sha;
    sha.update(bytes, length);
    return sha.digest();
}

} // namespace Core
