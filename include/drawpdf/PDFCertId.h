#pragma once

#include <string>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/String.h"

namespace Drawing::PDF {

// Names the certificate a document is signed with (PDFDocument::setCertId). The store picks the first of
// its identities whose subject name holds the subject text and whose issuer name holds the issuer text
// (ASCII letters compared without case; an empty text matches any name). Names are compared in their
// RFC 2253 form, "CN=Test Signer,O=Example".
class DRAWPDF_API PDFCertId : public Core::Object {
public:
    PDFCertId(Core::String subject, Core::String issuer);
    PDFCertId(const PDFCertId&);
    PDFCertId& operator=(const PDFCertId&);
    ~PDFCertId() override;

    Core::String subject;
    Core::String issuer;
};

// The certificate store of the process: a directory of signing identities, each a PKCS#12 file (".p12",
// ".pfx", opened with the password given here) or a PEM file (".pem") holding a certificate, its private
// key (an encrypted key is opened with the same password; nothing is ever asked on the terminal) and
// optionally its chain. Read again at every PDFDocument::setCertId, which warns of each file it had to
// skip and why; nothing is taken from the environment. A directory that does not exist throws
// Core::IOException (24074).
DRAWPDF_API void setCertificateStore(const std::string& directory, const std::string& pkcs12Password = {});

} // namespace Drawing::PDF
