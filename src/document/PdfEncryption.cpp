#include "document/PdfEncryption.h"

#include <algorithm>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Exception.h"
#include "platform/core/Encoder.h"
#include "platform/security/SecureWipe.h"

namespace Drawing::PDF {

namespace {

// ISO 32000-1, 7.6.3.3, Algorithm 2 step a.
constexpr std::array<std::uint8_t, PdfEncryption::paddedPasswordLength> makePasswordPadding()
{
    return {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
            0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
}

constexpr std::array<std::uint8_t, PdfEncryption::paddedPasswordLength> passwordPadding = makePasswordPadding();

// Revision 3 re-hashes the key 50 times and re-encrypts /O and /U 19 times (ISO 32000-1, 7.6.3.3).
constexpr int rehashCount = 50;
constexpr int reencryptCount = 19;
constexpr std::size_t revision2KeyLength = 5;
constexpr std::size_t revision3KeyLength = 16;

// Bytes that must not outlive the computation they serve.
template <class Array>
struct Wiped {
    Array bytes{};
    Wiped() = default;
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;
    ~Wiped() { Core::Security::wipe(bytes.data(), bytes.size()); }
};

struct WipedByteArray {
    Core::ByteArray bytes;
    ~WipedByteArray() { Core::Security::wipe(bytes); }
};

} // namespace

PdfEncryption::PdfEncryption(PDFTrailer* trailer) : PDFObject(trailer)
{
    takeObjectNumber();
}

PdfEncryption::PdfEncryption(PDFTrailer* trailer, const PDFSecurity& security) : PDFObject(trailer)
{
    const WipedByteArray user{convertPassword(security.userPassword, u"user")};
    const WipedByteArray owner{convertPassword(security.ownerPassword, u"owner")};
    takeObjectNumber();
    init(user.bytes, owner.bytes, security.permissions, security.use128BitKey);
}

PdfEncryption::~PdfEncryption()
{
    Core::Security::wipe(fileKey_.data(), fileKey_.size());
    Core::Security::wipe(objectKey_.data(), objectKey_.size());
}

const std::array<std::uint8_t, PdfEncryption::paddedPasswordLength>& PdfEncryption::getPasswordPadding() noexcept
{
    return passwordPadding;
}

Core::ByteArray PdfEncryption::convertPassword(const Core::String& password, const char16_t* role)
{
    Core::ByteArray bytes;
    if (Core::Encoder::tryConvertToPDFDocEncoding(password, bytes))
        return bytes;
    Core::Security::wipe(bytes);
    // The message names the password, never its characters: they are a secret.
    throwAtCodeLocation(Core::InvalidArgumentException(24038, {Core::String(role)}), "PdfEncryption", __LINE__);
}

std::int32_t PdfEncryption::computePermissions(std::int32_t permissions, bool revision3) noexcept
{
    // Revision 3 gives meaning to bits 9 to 12; revision 2 reserves bits 7 to 32 as 1 (ISO 32000-1,
    // table 22). Bits 1 and 2 must be 0.
    const std::uint32_t reserved = revision3 ? 0xFFFFF0C0u : 0xFFFFFFC0u;
    const std::uint32_t bits = (static_cast<std::uint32_t>(permissions) | reserved) & ~std::uint32_t{3};
    return static_cast<std::int32_t>(bits);
}

bool PdfEncryption::isAllowedFor(const PDFTrailer& trailer) noexcept
{
    return !trailer.isPDFA() && !trailer.isPDFX();
}

void PdfEncryption::padPassword(const Core::ByteArray& password, PaddedPassword& padded) noexcept
{
    const std::size_t length = std::min(password.size(), paddedPasswordLength);
    std::copy_n(password.data(), length, padded.begin());
    std::copy_n(passwordPadding.begin(), paddedPasswordLength - length, padded.begin() + length);
}

void PdfEncryption::init(const Core::ByteArray& user, const Core::ByteArray& owner, std::int32_t permissions,
                         bool revision3)
{
    init(user, owner, permissions, revision3, trailer()->getFileId());
}

void PdfEncryption::init(const Core::ByteArray& user, const Core::ByteArray& owner, std::int32_t permissions,
                         bool revision3, const Core::ByteArray& fileId)
{
    revision3_ = revision3;
    fileKeyLength_ = revision3 ? revision3KeyLength : revision2KeyLength;
    objectKeyLength_ = std::min(fileKeyLength_ + 5, objectKey_.size());
    hasObjectKey_ = false;
    p_ = computePermissions(permissions, revision3);

    Wiped<PaddedPassword> paddedUser;
    Wiped<PaddedPassword> paddedOwner;
    padPassword(user, paddedUser.bytes);
    padPassword(owner.empty() ? user : owner, paddedOwner.bytes);
    computeOwnerEntry(paddedOwner.bytes, paddedUser.bytes);
    computeFileKey(paddedUser.bytes, fileId);
    computeUserEntry(fileId);
}

void PdfEncryption::finishDigest(Digest& digest)
{
    WipedByteArray result{md5_.digest()};
    std::copy_n(result.bytes.data(), digest.size(), digest.begin());
}

void PdfEncryption::cryptWithXoredKeys(const std::uint8_t* key, std::size_t keyLength, std::uint8_t* data,
                                       std::size_t length)
{
    Wiped<std::array<std::uint8_t, revision3KeyLength>> xored;
    for (int round = 1; round <= reencryptCount; ++round) {
        for (std::size_t k = 0; k < keyLength; ++k)
            xored.bytes[k] = static_cast<std::uint8_t>(key[k] ^ round);
        cipher_.setKey(xored.bytes.data(), keyLength);
        cipher_.cryptRange(data, length);
    }
}

// ISO 32000-1, 7.6.3.3, Algorithm 3.
void PdfEncryption::computeOwnerEntry(const PaddedPassword& owner, const PaddedPassword& user)
{
    Wiped<Digest> digest;
    md5_.update(owner.data(), owner.size());
    finishDigest(digest.bytes);
    if (revision3_) {
        for (int round = 0; round < rehashCount; ++round) {
            md5_.update(digest.bytes.data(), digest.bytes.size());
            finishDigest(digest.bytes);
        }
    }
    o_ = user;
    cipher_.setKey(digest.bytes.data(), fileKeyLength_);
    cipher_.cryptRange(o_.data(), o_.size());
    if (revision3_)
        cryptWithXoredKeys(digest.bytes.data(), fileKeyLength_, o_.data(), o_.size());
}

// ISO 32000-1, 7.6.3.3, Algorithm 2.
void PdfEncryption::computeFileKey(const PaddedPassword& user, const Core::ByteArray& fileId)
{
    const auto p = static_cast<std::uint32_t>(p_);
    const std::uint8_t permissionBytes[4] = {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                             static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 24)};
    Wiped<Digest> digest;
    md5_.update(user.data(), user.size());
    md5_.update(o_.data(), o_.size());
    md5_.update(permissionBytes, sizeof permissionBytes);
    md5_.update(fileId);
    finishDigest(digest.bytes);
    if (revision3_) {
        for (int round = 0; round < rehashCount; ++round) {
            md5_.update(digest.bytes.data(), fileKeyLength_);
            finishDigest(digest.bytes);
        }
    }
    std::copy_n(digest.bytes.begin(), fileKeyLength_, fileKey_.begin());
}

// ISO 32000-1, 7.6.3.3, Algorithms 4 (revision 2) and 5 (revision 3).
void PdfEncryption::computeUserEntry(const Core::ByteArray& fileId)
{
    cipher_.setKey(fileKey_.data(), fileKeyLength_);
    if (!revision3_) {
        u_ = passwordPadding;
        cipher_.cryptRange(u_.data(), u_.size());
        return;
    }
    Digest digest;
    md5_.update(passwordPadding.data(), passwordPadding.size());
    md5_.update(fileId);
    finishDigest(digest);
    cipher_.cryptRange(digest.data(), digest.size());
    cryptWithXoredKeys(fileKey_.data(), fileKeyLength_, digest.data(), digest.size());
    // The last 16 bytes are arbitrary padding; zeros keep the file reproducible.
    u_.fill(0);
    std::copy(digest.begin(), digest.end(), u_.begin());
}

// ISO 32000-1, 7.6.2, Algorithm 1: the generation is always 0.
void PdfEncryption::computeObjectKey(int objectNumber)
{
    if (hasObjectKey_ && objectNumber == objectKeyNumber_)
        return;
    const auto n = static_cast<std::uint32_t>(objectNumber);
    const std::uint8_t salt[5] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                  static_cast<std::uint8_t>(n >> 16), 0, 0};
    md5_.update(fileKey_.data(), fileKeyLength_);
    md5_.update(salt, sizeof salt);
    finishDigest(objectKey_);
    objectKeyNumber_ = objectNumber;
    hasObjectKey_ = true;
}

void PdfEncryption::startObject(int objectNumber)
{
    if (fileKeyLength_ == 0)
        throwAtCodeLocation(Core::UnreacheableCodeException(u"the security handler has no file key yet"),
                            "PdfEncryption", __LINE__);
    computeObjectKey(objectNumber);
    cipher_.setKey(objectKey_.data(), objectKeyLength_);
}

void PdfEncryption::cryptObjectData(int objectNumber, std::uint8_t* data, std::size_t length)
{
    startObject(objectNumber);
    cipher_.cryptRange(data, length);
}

void PdfEncryption::writeEncryptedString(SmartPtr<PDFStream> out, const Core::ByteArray& bytes, int objectNumber)
{
    PDFStream& stream = *out;
    startObject(objectNumber);
    scratch_.resize(bytes.size());
    cipher_.cryptRange(bytes.data(), scratch_.data(), bytes.size());
    stream.writeBytes(PDFDocument::escape(scratch_));
}

void PdfEncryption::writeEncryptedBytes(SmartPtr<PDFStream> out, const std::uint8_t* data, std::size_t length,
                                        int objectNumber)
{
    PDFStream& stream = *out;
    startObject(objectNumber);
    // Stream data pass through a buffer of fixed size: no copy of the whole stream is made.
    std::uint8_t chunk[8192];
    for (std::size_t done = 0; done < length;) {
        const std::size_t size = std::min(sizeof chunk, length - done);
        cipher_.cryptRange(data + done, chunk, size);
        stream.writeBytes(chunk, size);
        done += size;
    }
}

void PdfEncryption::write(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    writeObjectHeader(stream);
    beginDictionary(stream);
    stream.write(std::string_view("/Filter /Standard\n"));
    stream.write(std::string_view("/O "));
    stream.writeBytes(PDFDocument::escape(getOwnerEntry()));
    stream.write(std::string_view("\n/U "));
    stream.writeBytes(PDFDocument::escape(getUserEntry()));
    stream.write(std::string_view("\n"));
    stream.writeFormatted("/P {0}\n", p_);
    if (fileKeyLength_ > revision2KeyLength)
        stream.write(std::string_view("/V 2\n/R 3\n/Length 128\n"));
    else
        stream.write(std::string_view("/V 1\n/R 2\n"));
    endDictionary(stream);
    writeObjectFooter(stream);
}

} // namespace Drawing::PDF
