#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "platform/security/Certificate.h"

namespace Core::Security {

// The signing identities of this process: a directory the host names, holding PKCS#12 files (".p12",
// ".pfx") and PEM files (".pem") that each carry a certificate with its private key and, optionally,
// its chain. Nothing is read from the environment. One store exists per process.
class CertStore : public Core::Object {
public:
    static SmartPtr<CertStore> getCertStoreInstance();

    // Names the directory and the password of its PKCS#12 files and encrypted PEM keys (empty for
    // none). Takes effect at the next open; identities already found stay valid. A path that names no
    // directory throws Core::IOException (24074).
    void setDirectory(std::filesystem::path directory, std::string pkcs12Password = {});
    std::filesystem::path getDirectory() const;

    // Reads the identities of the directory, in file-name order. Files that are no identity are skipped,
    // each with a warning that says why (24075), and a store without any identity warns too (24076).
    // The store only reads, so readOnly changes nothing. False when the directory cannot be read.
    bool open(bool readOnly);

    // The first identity whose subject name holds the subject text and whose issuer name holds the
    // issuer text, ASCII letters compared without case; an empty text matches every name. Only the
    // default store exists, so a non-empty store name finds nothing. Null when nothing matches.
    SmartPtr<Certificate> find(const String& subject, const String& issuer, std::string_view storeName) const;

private:
    CertStore() = default;

    mutable std::mutex mutex_;
    std::filesystem::path directory_;
    std::string password_;
    std::vector<SmartPtr<Certificate>> identities_;
};

} // namespace Core::Security
