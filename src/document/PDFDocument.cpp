#include "drawpdf/PDFDocument.h"

#include "document/PDFCatalog.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PDFViewerPreferences.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Exception.h"
#include "interactive/AcroForm.h"
#include "interactive/PDFFormResource.h"
#include "interactive/PDFHyperLinkObject.h"
#include "interactive/PDFJavaScriptResource.h"
#include "interactive/PDFLogicalStructure.h"
#include "interactive/PDFSignatureContents.h"
#include "interactive/PDFSignatureMetadata.h"
#include "page/PDFPage.h"
#include "page/PDFPages.h"

namespace Drawing::PDF {

namespace {

// Marks a binary file: a comment of four bytes above 127 (ISO 32000-1, 7.5.2).
constexpr std::uint8_t binaryComment[] = {0x25, 0xE2, 0xE3, 0xCF, 0xD3, 0x0A};

// A marked-content sequence ends in the content stream it began in (ISO 32000-1, 14.6): the layers the
// host left open are closed with the page.
void closeOpenLayers(PDFPage& page, std::vector<PDFOptionalContent>& open)
{
    for (std::size_t i = 0; i < open.size(); ++i)
        page.endMarkedContent();
    open.clear();
}

} // namespace

PDFDocument::PDFDocument(SmartPtr<Core::IO::Stream> output, PDFSettings settings)
    : settings_(std::move(settings)), creationTime_(Core::DateTime::getCurrentGMTTime())
{
    output_ = makeSmart<PDFStream>(output);
    outputStream_ = std::move(output);
    trailer_ = makeSmart<PDFTrailer>(settings_, creationTime_, output_);
    if (PDFViewerPreferences::anyFlagSet(settings_))
        trailer_->setViewerPreferences(makeSmart<PDFViewerPreferences>(trailer_.get(), settings_));
}

PDFDocument::PDFDocument(const PDFDocument&) = default;
PDFDocument& PDFDocument::operator=(const PDFDocument&) = default;
PDFDocument::~PDFDocument() = default;

void PDFDocument::startDocument()
{
    catalog_ = makeSmart<PDFCatalog>(trailer_.get());
    pages_ = makeSmart<PDFPages>(trailer_.get());
    if (trailer_->isTaggingRequired())
        ensureStructTreeRoot();
    if (trailer_->isPDFX() || trailer_->isPDFA())
        catalog_->ensureOutputIntent();
    trailer_->setCatalog(catalog_.get());
    output_->write(trailer_->getHeader());
    output_->writeBytes(binaryComment, sizeof binaryComment);
    if (!settings_.userPassword.empty() || !settings_.ownerPassword.empty())
        setDocumentSecurity(makeSmart<PDFSecurity>(settings_.userPassword, settings_.ownerPassword, settings_.permissions, true));
}

void PDFDocument::writePendingPage()
{
    if (currentPage_ && !currentPageWritten_) {
        closeOpenLayers(*currentPage_, optionalContentStack_);
        currentPage_->write(output_);
        currentPageWritten_ = true;
    }
}

void PDFDocument::startPage(const Drawing::SizeF& size)
{
    writePendingPage();
    currentPage_ = makeSmart<PDFPage>(trailer_.get(), *pages_, size);
    currentPageWritten_ = false;
    trailer_->resetMarkedContentCounter();
}

void PDFDocument::endPage()
{
    closeOpenLayers(*currentPage_, optionalContentStack_);
    currentPage_->write(output_);
    currentPageWritten_ = true;
}

void PDFDocument::endDocument()
{
    writePendingPage();
    // Forms the host left open: their fields are listed by pages already, so they must be written.
    endOpenForms();
    // Signatures
    if (signatureContents_ && !visibleSignature_ && sigRefFromRoot_)
        insertSignature(-1, Drawing::RectF());
    writeAnnotations();
    if (trailer_->isPDFA())
        catalog_->addXmpPart(getPDFAMetadata());
    for (const Core::String& rdf : rdfMetadata_)
        catalog_->addXmpPart(rdf);
    pages_->write(output_);
    // Scripts exist under PDF/A or PDF/X only when the standard was overridden after they were inserted;
    // their actions are written all the same, since the catalog and the file tail name them.
    if (!javaScripts_.empty())
        writeJavaScripts(output_);
    catalog_->requireFeatures(!annotations3D_.empty(), !mediaAnnotations_.empty());
    catalog_->write(output_);
    // Forms
    if (const SmartPtr<AcroForm> acroForm = trailer_->getAcroForm())
        acroForm->write(output_);
    trailer_->writeTrailer();
    // Signatures
    writeSignedOutput();
}

void PDFDocument::overrideSettings(PDFSettings& settings)
{
    trailer_->setSettings(settings);
    // A structure tree or an output intent that already exists is kept: under PDF/A a replaced one
    // would leave its numbers without objects.
    if (trailer_->isTaggingRequired())
        ensureStructTreeRoot();
    if (trailer_->isPDFX() || trailer_->isPDFA())
        catalog_->ensureOutputIntent();
}

PDFSettings PDFDocument::getSettings() const
{
    return trailer_->getSettings();
}

void PDFDocument::setMergedOutputStream(SmartPtr<Core::IO::Stream> stream)
{
    output_->setStream(std::move(stream));
}

void PDFDocument::setTitle(const Core::String& text) { trailer_->setTitle(text); }
void PDFDocument::setAuthor(const Core::String& text) { trailer_->setAuthor(text); }
void PDFDocument::setSubject(const Core::String& text) { trailer_->setSubject(text); }
void PDFDocument::setKeywords(const Core::String& text) { trailer_->setKeywords(text); }
void PDFDocument::setCreationDate(const Core::String& text) { trailer_->setCreationDate(text); }
void PDFDocument::setModifiedDate(const Core::String& text) { trailer_->setModificationDate(text); }

Core::String PDFDocument::getDocumentId() const
{
    return trailer_->getFileIdHex();
}

Core::ByteArray PDFDocument::escape(const Core::ByteArray& bytes)
{
    Core::ByteArray result(2 * bytes.size() + 2);
    std::uint8_t* out = result.data();
    *out++ = '(';
    for (const std::uint8_t byte : bytes) {
        char escaped = 0;
        switch (byte) {
        case 8: escaped = 'b'; break;
        case 9: escaped = 't'; break;
        case 10: escaped = 'n'; break;
        case 12: escaped = 'f'; break;
        case 13: escaped = 'r'; break;
        case '(': case ')': case '\\': escaped = static_cast<char>(byte); break;
        default: break;
        }
        if (escaped) {
            *out++ = '\\';
            *out++ = static_cast<std::uint8_t>(escaped);
        } else {
            *out++ = byte;
        }
    }
    *out++ = ')';
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

} // namespace Drawing::PDF
