#include "platform/core/MD5MessageDigest.h"

#include <openssl/evp.h>

#include "drawpdf/core/Exception.h"

namespace Core {

namespace {

[[noreturn]] void throwDigestError(const char16_t* what, int line)
{
    throwAtCodeLocation(Exception(0, String(what)), "MD5MessageDigest", line);
}

// Fetched once: an implicit fetch by EVP_md5() on every start would look the algorithm up each time.
const EVP_MD* md5Algorithm()
{
    static EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "MD5", nullptr);
    if (!algorithm)
        throwDigestError(u"MD5 is not available from the OpenSSL providers", __LINE__);
    return algorithm;
}

} // namespace

MD5MessageDigest::MD5MessageDigest() : context_(EVP_MD_CTX_new())
{
    if (!context_)
        throwDigestError(u"out of memory for an MD5 context", __LINE__);
    start();
}

MD5MessageDigest::~MD5MessageDigest()
{
    EVP_MD_CTX_free(context_);
}

void MD5MessageDigest::start()
{
    if (EVP_DigestInit_ex(context_, md5Algorithm(), nullptr) != 1)
        throwDigestError(u"MD5 initialisation failed", __LINE__);
}

void MD5MessageDigest::update(const std::uint8_t* bytes, std::size_t length)
{
    if (length == 0)
        return;
    if (EVP_DigestUpdate(context_, bytes, length) != 1)
        throwDigestError(u"MD5 update failed", __LINE__);
}

ByteArray MD5MessageDigest::digest()
{
    ByteArray result(digestLength);
    unsigned int written = 0;
    if (EVP_DigestFinal_ex(context_, result.data(), &written) != 1 || written != digestLength)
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
