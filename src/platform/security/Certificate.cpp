#include "platform/security/Certificate.h"

#include <openssl/bio.h>

#include "platform/security/CertificateHandles.h"

namespace Core::Security {

namespace {

String nameText(const X509_NAME* name)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!bio || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) < 0)
        return String();
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return String::fromUtf8(std::string_view(data, static_cast<std::size_t>(length)));
}

} // namespace

Certificate::Certificate(std::unique_ptr<Handles> handles) noexcept : handles_(std::move(handles)) {}

Certificate::~Certificate() = default;

String Certificate::getSubjectName() const
{
    return nameText(X509_get_subject_name(handles_->certificate.get()));
}

String Certificate::getIssuerName() const
{
    return nameText(X509_get_issuer_name(handles_->certificate.get()));
}

} // namespace Core::Security
