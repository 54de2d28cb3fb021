// Password encryption of a document.
#include "document/ArgumentCheck.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Exception.h"
#include "platform/security/SecureWipe.h"

namespace Drawing::PDF {

void PDFDocument::checkDocumentSecurity(const PDFSecurity& security) const
{
    // PDF/A-1 and PDF/X-1a forbid encryption.
    if (!PdfEncryption::isAllowedFor(*trailer_))
        throwAtCodeLocation(Core::Exception(24012), "PDFDocument", 334);
    // Objects already written went out in the clear: encrypting from here on would make readers decrypt
    // them into garbage.
    const std::uint64_t headerSize = trailer_->getHeader().size() + 6;
    if (trailer_->isEncrypted() || output_->getPosition() > headerSize)
        throwAtCodeLocation(Core::Exception(24039), "PDFDocument", __LINE__);
    // Both passwords are checked, so one the handler cannot hold never leaves the other in force alone.
    Core::ByteArray user = PdfEncryption::convertPassword(security.userPassword, u"user");
    Core::Security::wipe(user);
    Core::ByteArray owner = PdfEncryption::convertPassword(security.ownerPassword, u"owner");
    Core::Security::wipe(owner);
}

void PDFDocument::setDocumentSecurity(SmartPtr<PDFSecurity> security)
{
    requireOpen(u"setDocumentSecurity");
    requireArgument(security, u"setDocumentSecurity", u"the security settings", "PDFDocumentSecurity", __LINE__);
    const PDFSecurity& values = *security;
    checkDocumentSecurity(values);
    trailer_->setEncryption(makeSmart<PdfEncryption>(trailer_.get(), values));
}

} // namespace Drawing::PDF
