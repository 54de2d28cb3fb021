#include "drawpdf/PDFDocument.h"

#include "document/NumberCheck.h"
#include "document/PDFCatalog.h"
#include "document/PDFOutputIntent.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PDFViewerPreferences.h"
#include "drawpdf/PDFSecurity.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "interactive/AcroForm.h"
#include "interactive/PDFFormResource.h"
#include "interactive/PDFHyperLinkObject.h"
#include "interactive/PDFJavaScriptResource.h"
#include "interactive/PDFLogicalStructure.h"
#include "interactive/PDFSignatureContents.h"
#include "interactive/PDFSignatureMetadata.h"
#include "interactive/PDFStructureElement.h"
#include "page/PDFPage.h"
#include "page/PDFPages.h"
#include "platform/core/Format.h"
#include "platform/core/Messages.h"
#include "resources/PDFFontResourceManager.h"

namespace Drawing::PDF {

namespace {

// Marks a binary file: a comment of four bytes above 127 (ISO 32000-1, 7.5.2).
constexpr std::uint8_t binaryComment[] = {0x25, 0xE2, 0xE3, 0xCF, 0xD3, 0x0A};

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

void PDFDocument::breakDocument(const std::exception& error)
{
    state_ = State::Broken;
    if (const auto* numbered = dynamic_cast<const Core::Exception*>(&error))
        state_.brokenBy() = numbered->getMessage();
    else
        state_.brokenBy() = Core::String::fromUtf8(error.what());
}

template <class Step>
void PDFDocument::writeStep(Step&& step)
{
    const std::uint64_t before = output_->getPosition();
    try {
        step();
    } catch (const std::exception& error) {
        // Half an object, or bytes the host's stream lost, cannot be taken back: the file stays broken.
        if (output_->hasFailed() || output_->getPosition() != before)
            breakDocument(error);
        throw;
    }
}

void PDFDocument::requireOpen(const char16_t* call) const
{
    if (state_ == State::Broken || output_->hasFailed()) {
        const Core::String reason = state_ == State::Broken ? state_.brokenBy() : output_->failure();
        throwAtCodeLocation(Core::Exception(24031, Core::VariantArray{Core::String(call), reason}), "PDFDocument",
                            __LINE__);
    }
    if (state_ == State::Ended)
        throwAtCodeLocation(Core::Exception(24030, Core::VariantArray{Core::String(call)}), "PDFDocument", __LINE__);
}

void PDFDocument::requireStarted(const char16_t* call) const
{
    requireOpen(call);
    if (state_ == State::NotStarted)
        throwAtCodeLocation(Core::Exception(24027, Core::VariantArray{Core::String(call)}), "PDFDocument", __LINE__);
    // The catalog and the pages are made by the start, in the copy that started.
    if (!pages_)
        throwAtCodeLocation(Core::Exception(24054, Core::VariantArray{Core::String(call)}), "PDFDocument", __LINE__);
}

void PDFDocument::requirePage(const char16_t* call) const
{
    requireStarted(call);
    if (state_ != State::InPage)
        throwAtCodeLocation(Core::Exception(24029, Core::VariantArray{Core::String(call)}), "PDFDocument", __LINE__);
    refusePageOfAnotherCopy(call);
}

bool PDFDocument::pageOpenHere() const noexcept
{
    return currentPage_ && !currentPageWritten_;
}

void PDFDocument::refusePageOfAnotherCopy(const char16_t* call) const
{
    if (state_ == State::InPage && !pageOpenHere())
        throwAtCodeLocation(Core::Exception(24052, Core::VariantArray{Core::String(call)}), "PDFDocument", __LINE__);
}

void PDFDocument::startDocument()
{
    requireOpen(u"startDocument");
    if (state_ != State::NotStarted)
        throwAtCodeLocation(Core::Exception(24028, Core::VariantArray{Core::String(u"startDocument")}), "PDFDocument",
                            __LINE__);
    // Whatever can refuse the settings is checked before the first byte: a refused start writes nothing,
    // and the host can mend the settings and start again. A document asked to be encrypted is never
    // written in the clear. The passwords are the current settings' (overrideSettings mends them).
    const PDFSettings current = trailer_->getSettings();
    SmartPtr<PDFSecurity> security;
    if (!current.userPassword.empty() || !current.ownerPassword.empty()) {
        security = makeSmart<PDFSecurity>(current.userPassword, current.ownerPassword, current.permissions, true);
        checkDocumentSecurity(*security);
    }
    // A start refused by the output intent's profile keeps these for the next one: their numbers are
    // the trailer's already.
    if (!catalog_)
        catalog_ = makeSmart<PDFCatalog>(trailer_.get());
    if (!pages_)
        pages_ = makeSmart<PDFPages>(trailer_.get());
    if (trailer_->isTaggingRequired())
        ensureStructTreeRoot();
    if (trailer_->isPDFX() || trailer_->isPDFA())
        catalog_->ensureOutputIntent();
    trailer_->setCatalog(catalog_.get());
    writeStep([&] {
        trailer_->fixHeader();
        output_->write(trailer_->getHeader());
        output_->writeBytes(binaryComment, sizeof binaryComment);
        if (security)
            setDocumentSecurity(security);
    });
    state_ = State::Started;
}

// A marked-content sequence ends in the content stream it began in (ISO 32000-1, 14.6): what the host
// left open is closed with the page, and a marked tag with its element.
void PDFDocument::closeOpenMarkedContent()
{
    if (!markedContentStack_.empty()) {
        Core::Log::warning(formatPattern(Core::messageText(24104), static_cast<std::int64_t>(markedContentStack_.size())));
        PDFPage& page = *currentPage_;
        for (auto kind = markedContentStack_.rbegin(); kind != markedContentStack_.rend(); ++kind) {
            page.endMarkedContent();
            if (*kind == MarkedContentKind::Tag)
                structTreeRoot_->setCurrentElement(structTreeRoot_->getCurrentElement()->getParent());
        }
    }
    markedContentStack_.clear();
    optionalContentStack_.clear();
}

void PDFDocument::writePendingPage()
{
    if (pageOpenHere()) {
        closeOpenMarkedContent();
        currentPage_->write(output_);
        currentPageWritten_ = true;
    }
}

void PDFDocument::startPage(const Drawing::SizeF& size)
{
    requireStarted(u"startPage");
    refusePageOfAnotherCopy(u"startPage");
    const NumberCheck check(*trailer_, u"startPage");
    check.positive(size.width, u"the page width");
    check.positive(size.height, u"the page height");
    writeStep([&] { writePendingPage(); });
    state_ = State::Started;
    currentPage_ = makeSmart<PDFPage>(trailer_.get(), *pages_, size);
    currentPageWritten_ = false;
    // Nothing a page left open reaches the next one.
    markedContentStack_.clear();
    optionalContentStack_.clear();
    state_ = State::InPage;
    trailer_->resetMarkedContentCounter();
}

void PDFDocument::endPage()
{
    requirePage(u"endPage");
    writeStep([&] {
        closeOpenMarkedContent();
        currentPage_->write(output_);
    });
    currentPageWritten_ = true;
    state_ = State::Started;
}

void PDFDocument::endDocument()
{
    requireStarted(u"endDocument");
    // The page tree would name the other copy's page, which only that copy can write.
    refusePageOfAnotherCopy(u"endDocument");
    try {
        writeDocumentEnd();
    } catch (const std::exception& error) {
        // Part of the tail may be written, or a signed file half copied: no end of it is a valid file.
        breakDocument(error);
        throw;
    }
    state_ = State::Ended;
}

void PDFDocument::writeDocumentEnd()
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
    requireOpen(u"overrideSettings");
    PDFTrailer& document = *trailer_;
    const bool pdfa = settings.standard == PDFA1a || settings.standard == PDFA1b;
    const bool strict = pdfa || settings.standard == PDFX1a;
    const bool tagged = settings.standard == PDFA1a || settings.standard == TaggedPDF;
    // Everything that can refuse comes first, so a refused override leaves the document as it was.
    if (strict) {
        // What was encrypted is in the file already and cannot be taken back; dropping the host's
        // passwords from here on would leave a file half encrypted, so the standard is refused.
        if (document.isEncrypted())
            throwAtCodeLocation(Core::Exception(24012), "PDFDocument", __LINE__);
        document.forEachFont([&settings](const SmartPtr<PDFFontResourceManager>& font) { font->checkStandard(settings); });
        // Colours, transparency, layers, links and annotations are converted or left out as they are
        // drawn, under the standard in force then; PDF/A-1a content is PDF/A-1b content as well.
        const bool sameRules = settings.standard == document.settings().standard ||
                               (settings.standard == PDFA1b && document.isPDFAConformanceA());
        if (!sameRules && (getPageCount() > 0 || fragmentCounter_ > 0 || patternCellMade_ || document.holdsResources()))
            throwAtCodeLocation(Core::Exception(24062), "PDFDocument", __LINE__);
    }
    // Once started, the document is encrypted with the passwords it started with; before that an override
    // may still mend them.
    const PDFSettings& current = document.settings();
    if (state_ != State::NotStarted &&
        (settings.userPassword != current.userPassword || settings.ownerPassword != current.ownerPassword ||
         settings.permissions != current.permissions))
        throwAtCodeLocation(Core::Exception(24063), "PDFDocument", __LINE__);
    if (pdfa && !document.isPDFA())
        PDFOutputIntent::loadProfile();

    const bool scriptsAllowed = !document.isPDFA() && !document.isPDFX();
    document.setSettings(settings);
    // A structure tree or an output intent that already exists is kept: under PDF/A a replaced one
    // would leave its numbers without objects. Before the start there is no catalog yet: startDocument
    // makes both for the settings it finds.
    if (tagged && catalog_)
        ensureStructTreeRoot();
    if (strict && catalog_)
        catalog_->ensureOutputIntent();
    // The viewer preferences are written with the file tail, so they follow the latest settings; an
    // existing object is kept, so its number keeps its object.
    if (const SmartPtr<PDFViewerPreferences> preferences = document.getViewerPreferences())
        preferences->takeFlags(settings);
    else if (PDFViewerPreferences::anyFlagSet(settings))
        document.setViewerPreferences(makeSmart<PDFViewerPreferences>(&document, settings));
    if (strict && scriptsAllowed)
        leaveOutScripts();
}

void PDFDocument::leaveOutScripts()
{
    // The warning a script inserted under the standard gets, once for each script.
    for (const auto& [id, script] : javaScripts_) {
        Core::Log::warning(Core::String::formatS(24021));
        script->leaveOut();
    }
    javaScripts_.clear();
    trailer_->setDocumentScript(nullptr);
}

PDFSettings PDFDocument::getSettings() const
{
    return trailer_->getSettings();
}

void PDFDocument::setMergedOutputStream(SmartPtr<Core::IO::Stream> stream)
{
    requireOpen(u"setMergedOutputStream");
    if (!stream)
        throwAtCodeLocation(Core::InvalidArgumentException(24041, {}), "PDFDocument", __LINE__);
    // A file being signed is assembled in memory and copied to the host's stream at the end: the merged
    // stream takes that place, and the memory's offsets, which count the header, go on as they are.
    if (certId_) {
        outputStream_ = std::move(stream);
        return;
    }
    writeStep([&] { output_->setStream(std::move(stream)); });
}

// The information dictionary is written with the file tail: the texts may change until then.
void PDFDocument::setTitle(const Core::String& text)
{
    requireOpen(u"setTitle");
    trailer_->setTitle(text);
}

void PDFDocument::setAuthor(const Core::String& text)
{
    requireOpen(u"setAuthor");
    trailer_->setAuthor(text);
}

void PDFDocument::setSubject(const Core::String& text)
{
    requireOpen(u"setSubject");
    trailer_->setSubject(text);
}

void PDFDocument::setKeywords(const Core::String& text)
{
    requireOpen(u"setKeywords");
    trailer_->setKeywords(text);
}

void PDFDocument::setCreationDate(const Core::String& text)
{
    requireOpen(u"setCreationDate");
    trailer_->setCreationDate(text);
}

void PDFDocument::setModifiedDate(const Core::String& text)
{
    requireOpen(u"setModifiedDate");
    trailer_->setModificationDate(text);
}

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
