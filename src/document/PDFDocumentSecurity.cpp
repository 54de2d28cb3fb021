// Password encryption of a document.
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Exception.h"

namespace Drawing::PDF {

void PDFDocument::setDocumentSecurity(SmartPtr<PDFSecurity> security)
{
    const PDFSecurity& values = *security;
    // PDF/A-1 and PDF/X-1a forbid encryption.
    if (!PdfEncryption::isAllowedFor(*trailer_))
        throwAtCodeLocation(Core::Exception(24012), "PDFDocument", 334);
    // Objects already written went out in the clear: encrypting from here on would make readers decrypt
    // them into garbage.
    const std::uint64_t headerSize = trailer_->getHeader().size() + 6;
    if (trailer_->isEncrypted() || output_->getPosition() > headerSize)
        throwAtCodeLocation(Core::Exception(0, Core::String(u"encryption is set once, before anything but the file header is written")),
                            "PDFDocument", __LINE__);
    trailer_->setEncryption(makeSmart<PdfEncryption>(trailer_.get(), values));
}

} // namespace Drawing::PDF
