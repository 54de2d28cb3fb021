#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "document/PDFObject.h"
#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/String.h"
#include "platform/core/MD5MessageDigest.h"
#include "platform/security/RC4.h"

namespace Drawing::PDF {

class PDFSecurity;

// The standard security handler of an encrypted document (ISO 32000-1, 7.6.3, revisions 2 and 3, RC4 with
// MD5). Its object is the /Encrypt dictionary; strings and stream data are encrypted with a key derived
// from the file key and the number of the object that holds them. One document's encryption runs one call
// at a time: the cipher state belongs to the handler.
class PdfEncryption : public PDFObject {
public:
    static constexpr std::size_t paddedPasswordLength = 32;

    // Converts both passwords to PDFDocEncoding first, so that a refused password leaves no numbered
    // object behind; then takes the next object number and computes /O, /U, /P and the file key from the
    // trailer's file identifier. Reads userPassword, ownerPassword, permissions and use128BitKey.
    // A password character without a PDFDocEncoding byte throws Core::InvalidArgumentException.
    PdfEncryption(PDFTrailer* trailer, const PDFSecurity& security);
    // An empty handler that has taken its object number: /O and /U all zero, /P 0, revision 2, no key
    // until init runs.
    explicit PdfEncryption(PDFTrailer* trailer);
    ~PdfEncryption() override;

    // The /Encrypt dictionary.
    void write(SmartPtr<PDFStream> out) override;

    // Computes /P, /O, the file key and /U (ISO 32000-1, 7.6.3.3, Algorithms 2 to 5) from password bytes
    // in PDFDocEncoding; a password longer than 32 bytes counts with its first 32. An empty owner password
    // stands for the user password. The first form takes the trailer's file identifier.
    void init(const Core::ByteArray& user, const Core::ByteArray& owner, std::int32_t permissions, bool revision3);
    void init(const Core::ByteArray& user, const Core::ByteArray& owner, std::int32_t permissions, bool revision3,
              const Core::ByteArray& fileId);

    // Writes the bytes encrypted with the key of the object (generation 0), as an escaped literal string
    // "(...)".
    void writeEncryptedString(SmartPtr<PDFStream> out, const Core::ByteArray& bytes, int objectNumber);
    // Writes the bytes encrypted with the key of the object; the length does not change. The pointer form
    // lets a stream object hand over the data it holds without copying them first.
    void writeEncryptedBytes(SmartPtr<PDFStream> out, const Core::ByteArray& bytes, int objectNumber)
    {
        writeEncryptedBytes(std::move(out), bytes.data(), bytes.size(), objectNumber);
    }
    void writeEncryptedBytes(SmartPtr<PDFStream> out, const std::uint8_t* data, std::size_t length, int objectNumber);
    // Encrypts, or decrypts, the bytes in place with the key of the object.
    void cryptObjectData(int objectNumber, std::uint8_t* data, std::size_t length);

    // The password in PDFDocEncoding, as ISO 32000-1, 7.6.3.3 prescribes for revisions 2 and 3. A
    // character it cannot hold throws Core::InvalidArgumentException; the text names which password
    // (role: "user" or "owner"), never the password itself.
    static Core::ByteArray convertPassword(const Core::String& password, const char16_t* role);
    // /P: the permission bits with the bits reserved as 1 set and bits 1 and 2 cleared (ISO 32000-1,
    // table 22), as a signed 32-bit value.
    static std::int32_t computePermissions(std::int32_t permissions, bool revision3) noexcept;
    // PDF/A and PDF/X documents may not be encrypted.
    static bool isAllowedFor(const PDFTrailer& trailer) noexcept;
    // The padding of ISO 32000-1, 7.6.3.3, Algorithm 2 step a: a constant of the standard, not a secret.
    static const std::array<std::uint8_t, paddedPasswordLength>& getPasswordPadding() noexcept;

    Core::ByteArray getOwnerEntry() const { return Core::ByteArray(o_.data(), o_.size()); }
    Core::ByteArray getUserEntry() const { return Core::ByteArray(u_.data(), u_.size()); }
    Core::ByteArray getFileKey() const { return Core::ByteArray(fileKey_.data(), fileKeyLength_); }
    std::int32_t getPermissions() const noexcept { return p_; }
    bool isRevision3() const noexcept { return revision3_; }

private:
    using PaddedPassword = std::array<std::uint8_t, paddedPasswordLength>;
    using Digest = std::array<std::uint8_t, Core::MD5MessageDigest::digestLength>;

    static void padPassword(const Core::ByteArray& password, PaddedPassword& padded) noexcept;
    void computeOwnerEntry(const PaddedPassword& owner, const PaddedPassword& user);
    void computeFileKey(const PaddedPassword& user, const Core::ByteArray& fileId);
    void computeUserEntry(const Core::ByteArray& fileId);
    void computeObjectKey(int objectNumber);
    // Runs the key schedule with the object's key: every string and stream starts a fresh keystream.
    void startObject(int objectNumber);
    void finishDigest(Digest& digest);
    // Revision 3 encrypts 19 more times, with the key's bytes XORed with 1 to 19 (Algorithms 3 and 5).
    void cryptWithXoredKeys(const std::uint8_t* key, std::size_t keyLength, std::uint8_t* data, std::size_t length);

    Core::Security::RC4 cipher_;
    Core::MD5MessageDigest md5_;
    Digest objectKey_{};
    std::size_t objectKeyLength_ = 0;
    // The object whose key objectKey_ holds: several strings of one object share it.
    int objectKeyNumber_ = 0;
    bool hasObjectKey_ = false;
    std::array<std::uint8_t, 16> fileKey_{};
    std::size_t fileKeyLength_ = 0;
    PaddedPassword o_{};
    PaddedPassword u_{};
    std::int32_t p_ = 0;
    bool revision3_ = false;
    // Holds the encrypted bytes of a string between calls, so that strings cost no allocation of their
    // own beyond the escaped output.
    Core::ByteArray scratch_;
};

} // namespace Drawing::PDF
