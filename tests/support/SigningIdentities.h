#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/Password.h"
#include "support/TempPdf.h"

namespace drawpdf::test {

// Signing identities made for this test process with the openssl tool; none is kept in the repository.
// The store directory holds "Test Signer RSA" and "Test Signer EC" (PEM, key and certificate), "Test
// Signer PKCS12" (PKCS#12, password "secret"), all of organisation "Drawpdf Tests", and a certificate
// without its key.
class SigningIdentities {
public:
    static SigningIdentities& instance();
    const std::filesystem::path& directory() const { return store_.path(); }

private:
    SigningIdentities();

    static void run(const std::vector<std::string>& command);
    void request(std::vector<std::string> keyArgs, const std::string& subject, const std::filesystem::path& key,
                 const std::filesystem::path& cert);
    void makePem(const std::string& name, std::vector<std::string> keyArgs, const std::string& subject);

    ScratchDir store_;
    ScratchDir work_;
};

// What pdfsig says of the file's signatures (it exits 0 even on a digest mismatch: read its
// "Signature Validation" lines).
std::string pdfsig(const std::string& path, const Password& password = {});

} // namespace drawpdf::test
