#include "document/NumberCheck.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFCertId.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "interactive/AcroForm.h"
#include "interactive/PDFSignature.h"
#include "interactive/PDFSignatureContents.h"
#include "interactive/PDFSignatureMetadata.h"
#include "page/PDFPage.h"
#include "platform/security/CertStore.h"

namespace Drawing::PDF {

namespace {

// The binary comment that follows the header (ISO 32000-1, 7.5.2), as startDocument writes it.
constexpr std::uint8_t binaryComment[] = {0x25, 0xE2, 0xE3, 0xCF, 0xD3, 0x0A};

} // namespace

PDFCertId::PDFCertId(Core::String subjectText, Core::String issuerText)
    : subject(std::move(subjectText)), issuer(std::move(issuerText))
{
}

PDFCertId::PDFCertId(const PDFCertId&) = default;
PDFCertId& PDFCertId::operator=(const PDFCertId&) = default;
PDFCertId::~PDFCertId() = default;

void setCertificateStore(const std::string& directory, const std::string& pkcs12Password)
{
    Core::Security::CertStore::getCertStoreInstance()->setDirectory(directory, pkcs12Password);
}

void PDFDocument::setCertId(SmartPtr<PDFCertId> certId, const Core::String& name, const Core::String& location,
                            const Core::String& reason, const Core::String& fieldName, SmartPtr<TimeStamp> time)
{
    requireStarted(u"setCertId");
    if (!certId)
        throwAtCodeLocation(Core::InvalidArgumentException(24048, {}), "PDFDocument", __LINE__);
    const PDFCertId& id = *certId;
    // The signed file is assembled in memory and copied behind the header the host's stream holds, so
    // nothing past that header may have been written yet; and a document has one signature.
    const std::uint64_t headerLength = trailer_->getHeader().size() + sizeof binaryComment;
    if (certId_ || output_->getPosition() != headerLength)
        throwAtCodeLocation(Core::InvalidArgumentException(24049, {}), "PDFDocument", __LINE__);

    const bool timeGiven = static_cast<bool>(time);
    if (!timeGiven)
        time = makeSmart<TimeStamp>(true);
    // The certificate lookup may throw; it comes before any change, so a failed call leaves the document
    // writing to the host's stream, unsigned.
    SmartPtr<PDFSignatureMetadata> metadata =
        makeSmart<PDFSignatureMetadata>(name, location, reason, fieldName, id.subject, id.issuer, time);
    SmartPtr<PDFSignatureContents> contents = makeSmart<PDFSignatureContents>(trailer_, metadata, timeGiven);

    SmartPtr<PDFStream> memory = makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>());
    memory->write(trailer_->getHeader());
    memory->writeBytes(binaryComment, sizeof binaryComment);
    output_ = memory;
    trailer_->setOutput(memory);
    certId_ = std::move(certId);
    signatureMetadata_ = std::move(metadata);
    signatureContents_ = std::move(contents);
}

void PDFDocument::insertSignature(std::int32_t pageIndex, Drawing::RectF rect)
{
    requireStarted(u"insertSignature");
    // Refused here rather than when the document ends, where the file tail would be left half written.
    if (!signatureContents_)
        throwAtCodeLocation(Core::Exception(24047), "PDFDocument", __LINE__);
    const NumberCheck check(*trailer_, u"insertSignature");
    check.rect(rect, u"the signature's rectangle");
    check.point({rect.x + rect.width, rect.y + rect.height}, u"the signature's rectangle");
    PDFPage* page = nullptr;
    if (pageIndex >= 0) {
        // The current page lists the widget, whose /P and rectangle follow the index: both must be that
        // page, and it must not be written yet.
        requirePage(u"insertSignature");
        page = &*currentPage_;
        if (pageIndex != currentPageIndex())
            throwAtCodeLocation(Core::InvalidArgumentException(
                                    24050, {std::int64_t{currentPageIndex()}, std::int64_t{pageIndex}}),
                                "PDFDocument", __LINE__);
    }
    SmartPtr<PDFSignature> field = makeSmart<PDFSignature>(trailer_, signatureMetadata_, signatureContents_, pageIndex, rect);
    if (page)
        page->addSignatureField(field);
    trailer_->ensureAcroForm();
    trailer_->addObject(field);
}

void PDFDocument::writeSignedOutput()
{
    // The deferred list also holds objects other than signature fields (resources of unplaced
    // fragments); the first field's dictionary is the document's one signature.
    PDFSignature* field = nullptr;
    for (const SmartPtr<PDFObject>& deferred : trailer_->getDeferredObjects()) {
        if ((field = dynamic_cast<PDFSignature*>(deferred.get())))
            break;
    }
    if (field)
        field->getContents()->sign(output_);
    else if (!certId_)
        return;
    else
        Core::Log::warning(Core::String::formatS(24090));
    // A document set up for signing that got no field is copied unsigned rather than lost.
    // The host's stream holds the header already, and the memory stream's offsets count it.
    const std::size_t headerLength = trailer_->getHeader().size() + sizeof binaryComment;
    if (const Core::IO::MemoryStream* memory = output_->memoryStream()) {
        if (memory->size() > headerLength)
            PDFStream(outputStream_).writeBytes(memory->bytes().data() + headerLength, memory->size() - headerLength);
        return;
    }
    PDFStream(outputStream_).writeBytesFrom(output_->readAll(), headerLength);
}

} // namespace Drawing::PDF
