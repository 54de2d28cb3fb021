#include "platform/security/CertStore.h"

#include <algorithm>
#include <cstring>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>

#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/security/CertificateHandles.h"

namespace Core::Security {

namespace {

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

// An identity file holds a few kilobytes; a larger one is no identity.
constexpr std::uint64_t maxIdentitySize = std::uint64_t(1) << 24;

std::string readFile(const std::filesystem::path& path)
{
    const ByteArray bytes = RegularFile::read(path.string(), "certificate file", maxIdentitySize);
    return std::string(bytes.begin(), bytes.end());
}

BioPtr memoryBio(const std::string& bytes)
{
    return BioPtr(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())), &BIO_free);
}

// An identity read from one file, or why the file holds none.
struct Reading {
    SmartPtr<Certificate> identity;
    const char* reason = nullptr;
};

Reading makeIdentity(X509* certificate, EVP_PKEY* key, STACK_OF(X509) * chain)
{
    auto handles = std::make_unique<Certificate::Handles>();
    handles->certificate.reset(certificate);
    handles->key.reset(key);
    handles->chain.reset(chain ? chain : sk_X509_new_null());
    if (!handles->key)
        return {{}, "it holds no private key"};
    if (!handles->certificate)
        return {{}, "it holds no certificate of its private key"};
    if (!handles->chain || X509_check_private_key(handles->certificate.get(), handles->key.get()) != 1)
        return {{}, "its private key belongs to another certificate"};
    return {makeSmart<Certificate>(std::move(handles)), nullptr};
}

Reading readPkcs12(const std::string& bytes, const std::string& password)
{
    BioPtr bio = memoryBio(bytes);
    std::unique_ptr<PKCS12, decltype(&PKCS12_free)> p12(d2i_PKCS12_bio(bio.get(), nullptr), &PKCS12_free);
    if (!p12)
        return {{}, "it is no PKCS#12 file"};
    if (PKCS12_mac_present(p12.get()) && PKCS12_verify_mac(p12.get(), password.c_str(), -1) != 1)
        return {{}, "the store's password does not open it"};
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
    STACK_OF(X509)* chain = nullptr;
    // With the password right, what fails is the encryption of its contents: RC2 and the other
    // algorithms OpenSSL 3 keeps in its legacy provider only.
    if (PKCS12_parse(p12.get(), password.c_str(), &key, &certificate, &chain) != 1)
        return {{}, "its contents are encrypted with an algorithm OpenSSL no longer offers (such as RC2); "
                    "export it again with AES"};
    return makeIdentity(certificate, key, chain);
}

// Hands OpenSSL the store's password for an encrypted PEM key. Without a callback of its own OpenSSL
// asks for a pass phrase on the terminal, which a library must never do.
int pemPassword(char* buffer, int size, int /*writing*/, void* data)
{
    const auto& password = *static_cast<const std::string*>(data);
    if (password.empty() || password.size() > static_cast<std::size_t>(size))
        return 0;
    std::memcpy(buffer, password.data(), password.size());
    return static_cast<int>(password.size());
}

bool hasEncryptedKey(const std::string& bytes)
{
    return bytes.find("-----BEGIN ENCRYPTED PRIVATE KEY-----") != std::string::npos
        || bytes.find("Proc-Type: 4,ENCRYPTED") != std::string::npos;
}

// A PEM identity: its private key and certificates in any order; the certificate of the key is the
// identity, the others its chain. An encrypted key is opened with the store's password.
Reading readPem(const std::string& bytes, const std::string& password)
{
    BioPtr keyBio = memoryBio(bytes);
    auto* data = const_cast<std::string*>(&password);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio.get(), nullptr, pemPassword, data);
    if (!key)
        return {{}, hasEncryptedKey(bytes) ? "the store's password does not open its encrypted private key"
                                           : "it holds no private key"};
    std::unique_ptr<EVP_PKEY, PKeyFree> keyOwner(key);
    BioPtr certBio = memoryBio(bytes);
    X509* own = nullptr;
    std::unique_ptr<STACK_OF(X509), X509StackFree> chain(sk_X509_new_null());
    while (X509* certificate = PEM_read_bio_X509(certBio.get(), nullptr, pemPassword, data)) {
        if (!own && X509_check_private_key(certificate, key) == 1)
            own = certificate;
        else
            sk_X509_push(chain.get(), certificate);
    }
    if (!own && sk_X509_num(chain.get()) > 0)
        return {{}, "its private key belongs to none of its certificates"};
    return makeIdentity(own, keyOwner.release(), chain.release());
}

void warnSkipped(const std::filesystem::path& file, const char* reason)
{
    Log::warning(Exception(24075, {String::fromUtf8(file.string()), String::fromUtf8(reason)}).getMessage());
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
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        throwAtCodeLocation(IOException(24074, {String::fromUtf8(directory.string())}), "CertStore", __LINE__);
    const std::lock_guard<std::mutex> lock(mutex_);
    directory_ = std::move(directory);
    password_ = std::move(pkcs12Password);
}

std::filesystem::path CertStore::getDirectory() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return directory_;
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
        const bool pkcs12 = extension == ".p12" || extension == ".pfx";
        if (!pkcs12 && extension != ".pem")
            continue;
        std::string bytes;
        try {
            bytes = readFile(file);
        } catch (const Exception&) {
            warnSkipped(file, "it cannot be read");
            continue;
        }
        const Reading reading = pkcs12 ? readPkcs12(bytes, password_) : readPem(bytes, password_);
        if (reading.identity)
            identities_.push_back(reading.identity);
        else
            warnSkipped(file, reading.reason);
    }
    if (identities_.empty())
        Log::warning(Exception(24076, VariantArray{String::fromUtf8(directory_.string())}).getMessage());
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
