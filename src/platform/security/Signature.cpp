#include "platform/security/Signature.h"

#include <memory>
#include <string>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>

#include "drawpdf/core/Exception.h"
#include "platform/security/CertificateHandles.h"

namespace Core::Security {

namespace {

// A signature value of ECDSA or DSA is a DER pair of integers whose length varies with their leading
// bytes; the chance that a try falls short of the maximum is at most about 3/4, so this many tries leave
// no practical chance of a differing size.
constexpr int maximalTries = 256;

[[noreturn]] void throwOpenSslError(const char* what, int line)
{
    std::string detail(what);
    if (const unsigned long code = ERR_get_error()) {
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        detail += ": ";
        detail += reason;
    }
    ERR_clear_error();
    throwAtCodeLocation(Core::Exception(0, String::fromUtf8(detail)), "Signature", line);
}

using CmsPtr = std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)>;

CmsPtr signOnce(const Certificate::Handles& identity, const ByteArray& bytes, bool timeGiven)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> data(
        BIO_new_mem_buf(bytes.empty() ? "" : static_cast<const void*>(bytes.data()), static_cast<int>(bytes.size())),
        &BIO_free);
    if (!data)
        throwOpenSslError("cannot read the bytes to sign", __LINE__);
    unsigned int flags = CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP;
    if (timeGiven)
        flags |= CMS_NOATTR;
    CmsPtr cms(CMS_sign(identity.certificate.get(), identity.key.get(), identity.chain.get(), data.get(), flags),
               &CMS_ContentInfo_free);
    if (!cms)
        throwOpenSslError("cannot sign", __LINE__);
    return cms;
}

int signatureValueLength(CMS_ContentInfo* cms)
{
    STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms);
    if (!signers || sk_CMS_SignerInfo_num(signers) != 1)
        return -1;
    const ASN1_OCTET_STRING* value = CMS_SignerInfo_get0_signature(sk_CMS_SignerInfo_value(signers, 0));
    return value ? ASN1_STRING_length(value) : -1;
}

} // namespace

ByteArray Signature::signDetached(SmartPtr<Certificate> certificate, const ByteArray& bytes, bool timeGiven)
{
    const Certificate::Handles& identity = certificate->handles();
    const int maximalLength = EVP_PKEY_get_size(identity.key.get());
    CmsPtr cms = signOnce(identity, bytes, timeGiven);
    for (int tries = 1; tries < maximalTries && signatureValueLength(cms.get()) < maximalLength; ++tries)
        cms = signOnce(identity, bytes, timeGiven);

    unsigned char* der = nullptr;
    const int length = i2d_CMS_ContentInfo(cms.get(), &der);
    if (length <= 0)
        throwOpenSslError("cannot encode the signature", __LINE__);
    ByteArray result(der, static_cast<std::size_t>(length));
    OPENSSL_free(der);
    return result;
}

} // namespace Core::Security
