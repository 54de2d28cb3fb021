#pragma once

#include <memory>

#include "drawpdf/core/Object.h"
#include "drawpdf/core/String.h"

namespace Core::Security {

// A signing identity of the certificate store: an X.509 certificate, the private key that belongs to it
// and the chain certificates that came with it. The OpenSSL objects stay inside the security layer.
class Certificate : public Core::Object {
public:
    struct Handles;

    explicit Certificate(std::unique_ptr<Handles> handles) noexcept;
    ~Certificate() override;
    Certificate(const Certificate&) = delete;
    Certificate& operator=(const Certificate&) = delete;

    // The distinguished names in RFC 2253 form ("CN=Test Signer,O=Example").
    String getSubjectName() const;
    String getIssuerName() const;

    const Handles& handles() const noexcept { return *handles_; }

private:
    std::unique_ptr<Handles> handles_;
};

} // namespace Core::Security
