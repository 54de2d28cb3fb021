#pragma once

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/SmartPtr.h"
#include "platform/security/Certificate.h"

namespace Core::Security {

// Detached PKCS#7 (CMS) signatures, as PDF's adbe.pkcs7.detached carries them (ISO 32000-1, 12.8.3.3).
class Signature {
public:
    // The DER-encoded SignedData over the bytes, with SHA-256, the signer's certificate and its chain,
    // and no content. Without a time of the host's (timeGiven false) the signed attributes carry the
    // clock's signing time; with one, the signature has no signed attributes, so no second, differing
    // time stands in the file. For one certificate and flag, the size never depends on the bytes: key
    // types whose signature values vary in length (ECDSA, DSA) are signed until the value has its
    // maximal length. Throws Core::Exception when OpenSSL cannot sign.
    static ByteArray signDetached(SmartPtr<Certificate> certificate, const ByteArray& bytes, bool timeGiven);
};

} // namespace Core::Security
