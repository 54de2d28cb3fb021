#include "platform/security/CertStore.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>

#include "platform/security/CertificateHandles.h"

namespace Core::Security {

namespace {

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

BioPtr memoryBio(const std::string& bytes)
{
    return BioPtr(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())), &BIO_free);
}

SmartPtr<Certificate> makeIdentity(X509* certificate, EVP_PKEY* key, STACK_OF(X509) * chain)
{
    auto handles = std::make_unique<Certificate::Handles>();
    handles->certificate.reset(certificate);
    handles->key.reset(key);
    handles->chain.reset(chain ? chain : sk_X509_new_null());
    if (!handles->certificate || !handles->key || !handles->chain ||
        X509_check_private_key(handles->certificate.get(), handles->key.get()) != 1)
        return SmartPtr<Certificate>();
    return makeSmart<Certificate>(std::move(handles));
}

SmartPtr<Certificate> readPkcs12(const std::string& bytes, const std::string& password)
{
    BioPtr bio = memoryBio(bytes);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12_bio(bio.get(), nullptr), &PKCS12_free);
    if (!p12)
        return SmartPtr<Certificate>();
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* chain = nullptr;
    if (PKCS12_parse(p12.get(), password.c_str(), &key, &certificate, &chain) != 1)
        return SmartPtr<Certificate>();
    return makeIdentity(certificate, key, chain);
}

// A PEM identity: its private key and certificates in any order; the certificate of the key is the
// identity, the others its chain.
SmartPtr<Certificate> readPem(const std::string& bytes)
{
    BioPtr keyBio = memoryBio(bytes);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr);
    if (!key)
        return SmartPtr<Certificate>();
    std::unique_ptr<EVP_PKEY, PKeyFree> keyOwner(key);
    BioPtr certBio = memoryBio(bytes);
    X509* own = nullptr;
    std::unique_ptr<STACK_OF(X509), X509StackFree> chain(sk_X509_new_null());
    while (X509* certificate = PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr)) {
        if (!own && X509_check_private_key(certificate, key) == 1)
            own = certificate;
        else
            sk_X509_push(chain.get(), certificate);
    }
    return makeIdentity(own, keyOwner.release(), chain.release());
}

std::string lowerAscii(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

bool nameHolds(const String& name, const String& text)
{
    return text.empty() || lowerAscii(name.toUtf8()).find(lowerAscii(text.toUtf8())) != std::string::npos;
}

} // namespace

SmartPtr<CertStore> CertStore::getCertStoreInstance()
{
    static SmartPtr<CertStore> instance(new CertStore());
    return instance;
}

void CertStore::setDirectory(std::filesystem::path directory, std::string pkcs12Password)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    directory_ = std::move(directory);
    password_ = std::move(pkcs12Password);
}

bool CertStore::open(bool /*readOnly*/)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    identities_.clear();
    std::error_code error;
    if (directory_.empty() || !std::filesystem::is_directory(directory_, error))
        return false;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory_, error)) {
        if (entry.is_regular_file(error))
            files.push_back(entry.path());
    }
    if (error)
        return false;
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        const std::string extension = lowerAscii(file.extension().string());
        SmartPtr<Certificate> identity;
        if (extension == ".p12" || extension == ".pfx")
            identity = readPkcs12(readFile(file), password_);
        else if (extension == ".pem")
            identity = readPem(readFile(file));
        if (identity)
            identities_.push_back(identity);
    }
    // A file that was no identity leaves its reasons in OpenSSL's queue; they are not this call's errors.
    ERR_clear_error();
    return true;
}

SmartPtr<Certificate> CertStore::find(const String& subject, const String& issuer, std::string_view storeName) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!storeName.empty())
        return SmartPtr<Certificate>();
    for (const SmartPtr<Certificate>& identity : identities_) {
        if (nameHolds(identity->getSubjectName(), subject) && nameHolds(identity->getIssuerName(), issuer))
            return identity;
    }
    return SmartPtr<Certificate>();
}

} // namespace Core::Security
