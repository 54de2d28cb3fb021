#pragma once

// Internal to the security layer: the only header above OpenSSL's that names its types.
#include <memory>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include "platform/security/Certificate.h"

namespace Core::Security {

struct X509Free {
    void operator()(X509* certificate) const noexcept { X509_free(certificate); }
};
struct X509StackFree {
    void operator()(STACK_OF(X509) * chain) const noexcept { sk_X509_pop_free(chain, X509_free); }
};
struct PKeyFree {
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};

struct Certificate::Handles {
    std::unique_ptr<X509, X509Free> certificate;
    std::unique_ptr<EVP_PKEY, PKeyFree> key;
    // May be empty; never null.
    std::unique_ptr<STACK_OF(X509), X509StackFree> chain;
};

} // namespace Core::Security
