// The low-level digest functions are deprecated in OpenSSL 3 in favour of EVP, whose first use
// initialises the provider machinery; they remain part of every OpenSSL 3 build that keeps the
// deprecated interfaces (Debian's does).
#define OPENSSL_SUPPRESS_DEPRECATED
#include "platform/core/MD5MessageDigest.h"

#include <openssl/md5.h>

#include "drawpdf/core/Exception.h"

namespace Core {

namespace {

static_assert(sizeof(MD5_CTX) <= 128 && alignof(MD5_CTX) <= 8);

MD5_CTX& context(unsigned char* state) noexcept
{
    return *reinterpret_cast<MD5_CTX*>(state);
}

[[noreturn]] void throwDigestError(const char16_t* what, int line)
{
    throwAtCodeLocation(Exception(0, String(what)), "MD5MessageDigest", line);
}

} // namespace

MD5MessageDigest::MD5MessageDigest()
{
    start();
}

MD5MessageDigest::~MD5MessageDigest() = default;

void MD5MessageDigest::start()
{
    if (MD5_Init(&context(state_)) != 1)
        throwDigestError(u"MD5 initialisation failed", __LINE__);
}

void MD5MessageDigest::update(const std::uint8_t* bytes, std::size_t length)
{
    if (length == 0)
        return;
    if (MD5_Update(&context(state_), bytes, length) != 1)
        throwDigestError(u"MD5 update failed", __LINE__);
}

ByteArray MD5MessageDigest::digest()
{
    ByteArray result(digestLength);
    if (MD5_Final(result.data(), &context(state_)) != 1)
        throwDigestError(u"MD5 finalisation failed", __LINE__);
    start();
    return result;
}

ByteArray MD5MessageDigest::hash(const std::uint8_t* bytes, std::size_t length)
{
    MD5MessageDigest md5;
    md5.update(bytes, length);
    return md5.digest();
}

} // namespace Core
