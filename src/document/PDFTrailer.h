#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "document/PDFResource.h"
#include "document/PDFResourceRegistry.h"
#include "drawpdf/PDFSettings.h"
#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/DateTime.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/ResourceManagerImpl.h"
#include "resources/PDFFontResourceManager.h"

namespace Drawing::PDF {

class AcroForm;
class PDFCatalog;
class PDFLogicalStructure;
class PDFStream;
class PDFViewerPreferences;
class PdfEncryption;

// Whether a document's registry still exists. Fragment and pattern contexts may outlive their document;
// they hold this instead of the registry and ask it before every call.
class PDFTrailerLife : public Core::Object {
public:
    bool alive = true;
};

// The per-document registry behind every object: it hands out object numbers, records where each object
// was written, keeps the settings and the document-level objects, owns the resource registries and writes
// the file tail (information dictionary, resources, cross-reference table, trailer).
class PDFTrailer : public Core::Object {
public:
    PDFTrailer(PDFSettings settings, Core::DateTime creationTime, SmartPtr<PDFStream> output);
    ~PDFTrailer() override;

    const SmartPtr<PDFTrailerLife>& getLife() const noexcept { return life_; }

    // Numbering and offsets.
    int allocateObjectNumber() noexcept { return ++lastObjectNumber_; }
    int getLastObjectNumber() const noexcept { return lastObjectNumber_; }
    int getCatalogObjectNumber();
    int getPagesObjectNumber();
    // Records where the object's header was written; a second write keeps the later offset.
    void setObjectOffset(int objectNumber, std::uint64_t offset);
    bool hasObjectOffset(int objectNumber) const noexcept;
    std::uint64_t getObjectOffset(int objectNumber) const noexcept;
    void resetMarkedContentCounter() noexcept { markedContentCounter_ = -1; }
    int nextMarkedContentId() noexcept { return ++markedContentCounter_; }

    // Page maps: page index (0, 1, 2, ... in registration order) to object number and size.
    void addPage(int objectNumber) { pageObjectNumbers_.push_back(objectNumber); }
    void addPageSize(const Drawing::SizeF& size) { pageSizes_.push_back(size); }
    int getPageObjectNumber(int pageIndex) const noexcept;
    Drawing::SizeF getPageSize(int pageIndex) const noexcept;
    int getNextPageNumber() const noexcept { return static_cast<int>(pageObjectNumbers_.size()) + 1; }

    // Settings: the only way the rest of the library reads them.
    PDFSettings getSettings() const { return settings_; }
    const PDFSettings& settings() const noexcept { return settings_; }
    void setSettings(const PDFSettings& settings) { settings_ = settings; }
    bool isCompressionEnabled() const noexcept { return settings_.compressStreams; }
    int getFontMode() const noexcept { return settings_.fontMode; }
    bool getFontFlag2() const noexcept { return settings_.embedType1Fonts; }
    bool getFontFlag3() const noexcept { return settings_.omitSubsetTag; }
    bool isGrayscaleImages() const noexcept { return settings_.grayscaleImages; }
    bool isFontEmbeddingRequired() const noexcept { return isPDFA() || settings_.embedFonts; }
    bool isJpegImageCompression() const;
    bool isPDFA() const noexcept { return settings_.standard == PDFA1a || settings_.standard == PDFA1b; }
    bool isPDFX() const noexcept { return settings_.standard == PDFX1a; }
    bool isPDFAConformanceA() const noexcept { return settings_.standard == PDFA1a; }
    bool isStandard8192() const noexcept { return settings_.standard == TaggedPDF; }
    bool isTaggingRequired() const noexcept { return settings_.standard == PDFA1a || settings_.standard == TaggedPDF; }
    // The header line: PDF 1.3 under PDF/X. It is chosen once, when startDocument writes it
    // (fixHeader); a later change of standard keeps it, since the host's stream already holds it.
    std::string_view getHeader() const noexcept
    {
        return !header_.empty() ? header_ : isPDFX() ? "%PDF-1.3\n" : "%PDF-1.4\n";
    }
    void fixHeader() noexcept { header_ = getHeader(); }

    // Document-level objects.
    void setCatalog(PDFCatalog* catalog) noexcept { catalog_ = catalog; }
    PDFCatalog* getCatalog() const noexcept { return catalog_; }
    // The resource name and object number of a layer's optional-content group, from the catalog.
    Core::String getOptionalContentName(const Core::String& layerName) const;
    int getOptionalContentObjectNumber(const Core::String& layerName) const;
    void setEncryption(SmartPtr<PdfEncryption> encryption);
    SmartPtr<PdfEncryption> getEncryption() const;
    bool isEncrypted() const noexcept { return encryption_.get() != nullptr; }
    // The structure tree root of a tagged document; null otherwise. The file tail writes the tree.
    void setStructTreeRoot(SmartPtr<PDFLogicalStructure> root);
    SmartPtr<PDFLogicalStructure> getStructTreeRoot() const;
    void setViewerPreferences(SmartPtr<PDFViewerPreferences> preferences);
    SmartPtr<PDFViewerPreferences> getViewerPreferences() const;
    void setDocumentScript(SmartPtr<PDFObject> script) { documentScript_ = std::move(script); }
    SmartPtr<PDFObject> getDocumentScript() const { return documentScript_; }
    // The interactive form: null until the first form or signature asks for it; ensureAcroForm creates
    // it then, and every later call hands back the same one.
    SmartPtr<AcroForm> getAcroForm() const;
    SmartPtr<AcroForm> ensureAcroForm();
    SmartPtr<PDFStream> getOutput() const { return output_; }
    void setOutput(SmartPtr<PDFStream> output) { output_ = std::move(output); }

    // Objects written at the very end.
    virtual void addObject(SmartPtr<PDFObject> object) { deferredObjects_.push_back(std::move(object)); }
    std::vector<SmartPtr<PDFObject>> getDeferredObjects() const { return deferredObjects_; }
    void addScript(SmartPtr<PDFObject> script) { scripts_.push_back(std::move(script)); }

    // File identifier and creation time.
    Core::ByteArray getFileId() const { return fileId_; }
    Core::String getFileIdHex() const;
    Core::DateTime getCreationTime() const noexcept { return creationTime_; }

    // Information texts of the host.
    void setTitle(const Core::String& text) { title_ = text; }
    void setAuthor(const Core::String& text) { author_ = text; }
    void setSubject(const Core::String& text) { subject_ = text; }
    void setKeywords(const Core::String& text) { keywords_ = text; }
    void setCreationDate(const Core::String& text) { creationDate_ = text; }
    void setModificationDate(const Core::String& text) { modificationDate_ = text; }
    const Core::String& getTitle() const noexcept { return title_; }
    const Core::String& getAuthor() const noexcept { return author_; }
    const Core::String& getSubject() const noexcept { return subject_; }
    const Core::String& getKeywords() const noexcept { return keywords_; }
    const Core::String& getCreationDate() const noexcept { return creationDate_; }
    const Core::String& getModificationDate() const noexcept { return modificationDate_; }
    bool hasCreationDate() const noexcept { return !creationDate_.empty(); }
    bool hasModificationDate() const noexcept { return !modificationDate_.empty(); }
    const Core::String& getProducer() const noexcept { return producer_; }

    // The font library of this document: the fonts the host registers and their programs.
    SmartPtr<Drawing::ResourceManagerImpl> getResourceManager() const { return resourceManager_; }

    // Resource registries.
    // Font managers are named "F1", "F2", ...; their resources add their own index.
    bool hasFont(const Core::String& key) const;
    void addFont(SmartPtr<PDFFontResourceManager> manager);
    SmartPtr<PDFFontResourceManager> getFont(const Core::String& key) const;
    // Whether any resource was registered yet: something was drawn under the settings in force.
    bool holdsResources() const noexcept
    {
        return !fonts_.empty() || !images_.empty() || !graphicsStates_.empty() || !xObjects_.empty() ||
               !spotColors_.empty() || !iccProfiles_.empty() || !gradients_.empty() || !patterns_.empty();
    }
    template <class F>
    void forEachFont(F&& visit) const
    {
        fonts_.forEach(std::forward<F>(visit));
    }

    bool hasImage(const Core::String& key) const { return images_.has(key); }
    void addImage(SmartPtr<PDFResource> image) { images_.add(std::move(image)); }
    Core::String getImageName(const Core::String& key) const { return images_.get(key, {24001, 327})->getName(); }
    int getImageObjectNumber(const Core::String& key) const { return images_.get(key, {24001, 319})->getObjectNumber(); }
    SmartPtr<PDFResource> getImage(const Core::String& key) const { return images_.get(key, {24001, 335}); }

    bool hasGraphicsState(const Core::String& key) const { return graphicsStates_.has(key); }
    void addGraphicsState(SmartPtr<PDFResource> state) { graphicsStates_.add(std::move(state)); }
    Core::String getGraphicsStateName(const Core::String& key) const { return graphicsStates_.get(key, {0, 232})->getName(); }
    int getGraphicsStateObjectNumber(const Core::String& key) const { return graphicsStates_.get(key, {0, 240})->getObjectNumber(); }

    // A form XObject keeps the name it was made with.
    bool hasXObject(const Core::String& key) const { return xObjects_.has(key); }
    void addXObject(SmartPtr<PDFResource> fragment) { xObjects_.add(std::move(fragment)); }
    int getXObjectObjectNumber(const Core::String& key) const { return xObjects_.get(key, {24001, 354})->getObjectNumber(); }
    SmartPtr<PDFResource> getXObject(const Core::String& key) const { return xObjects_.get(key, {24002, 362}); }

    bool hasSpotColor(const Core::String& key) const { return spotColors_.has(key); }
    void addSpotColor(SmartPtr<PDFResource> color) { spotColors_.add(std::move(color)); }
    Core::String getSpotColorName(const Core::String& key) const { return spotColors_.get(key, {24003, 399})->getName(); }
    int getSpotColorObjectNumber(const Core::String& key) const { return spotColors_.get(key, {24001, 391})->getObjectNumber(); }

    bool hasICCProfile(const Core::String& key) const { return iccProfiles_.has(key); }
    void addICCProfile(SmartPtr<PDFResource> profile) { iccProfiles_.add(std::move(profile)); }
    Core::String getICCProfileName(const Core::String& key) const { return iccProfiles_.get(key, {24004, 524})->getName(); }
    int getICCProfileObjectNumber(const Core::String& key) const { return iccProfiles_.get(key, {24001, 516})->getObjectNumber(); }

    // Gradients and patterns are looked up by keys their resources compose.
    bool hasGradientKey(const Core::String& key) const { return gradients_.has(key); }
    void addGradient(SmartPtr<PDFResource> gradient) { gradients_.add(std::move(gradient)); }
    Core::String getGradientName(const Core::String& key) const { return gradients_.get(key, {24005, 429})->getName(); }
    int getGradientObjectNumber(const Core::String& key) const { return gradients_.get(key, {24005, 440})->getObjectNumber(); }
    SmartPtr<PDFResource> getGradient(const Core::String& key) const { return gradients_.get(key, {24005, 450}); }

    bool hasPatternKey(const Core::String& key) const { return patterns_.has(key); }
    void addPattern(SmartPtr<PDFResource> pattern) { patterns_.add(std::move(pattern)); }
    Core::String getPatternName(const Core::String& key) const { return patterns_.get(key, {24006, 473})->getName(); }
    int getPatternObjectNumber(const Core::String& key) const { return patterns_.get(key, {24006, 481})->getObjectNumber(); }
    SmartPtr<PDFResource> getPattern(const Core::String& key) const { return patterns_.get(key, {24006, 489}); }

    // The file tail, written once by the document's end: information dictionary, viewer preferences,
    // resources, cross-reference table and trailer.
    void writeTrailer();
    void writeResources();

private:
    void writeFileId(PDFStream& out);
    void writeCrossReferenceTable(PDFStream& out, int size);

    SmartPtr<PDFTrailerLife> life_ = makeSmart<PDFTrailerLife>();
    SmartPtr<PDFStream> output_;
    PDFResourceRegistry<PDFFontResourceManager> fonts_{"F{0}"};
    PDFResourceRegistry<PDFResource> images_{"Im{0}"};
    PDFResourceRegistry<PDFResource> graphicsStates_{"GS{0}"};
    PDFResourceRegistry<PDFResource> xObjects_;
    PDFResourceRegistry<PDFResource> spotColors_{"spotcolor{0}"};
    PDFResourceRegistry<PDFResource> iccProfiles_{"icc{0}"};
    PDFResourceRegistry<PDFResource> gradients_{"Gradient{0}"};
    PDFResourceRegistry<PDFResource> patterns_{"Pattern{0}"};
    std::vector<int> pageObjectNumbers_;
    std::vector<Drawing::SizeF> pageSizes_;
    PDFCatalog* catalog_ = nullptr;
    SmartPtr<PdfEncryption> encryption_;
    SmartPtr<PDFLogicalStructure> structTreeRoot_;
    SmartPtr<AcroForm> acroForm_;
    Core::DateTime creationTime_;
    int lastObjectNumber_ = 0;
    // Indexed by object number: 8 bytes an object is all the trailer keeps per object.
    std::vector<std::uint64_t> objectOffsets_;
    int markedContentCounter_ = -1;
    int catalogObjectNumber_ = -1;
    int pagesObjectNumber_ = -1;
    std::string_view header_;
    PDFSettings settings_;
    Core::ByteArray fileId_;
    std::vector<SmartPtr<PDFObject>> deferredObjects_;
    std::vector<SmartPtr<PDFObject>> scripts_;
    SmartPtr<PDFObject> documentScript_;
    Core::String title_;
    Core::String author_;
    Core::String subject_;
    Core::String keywords_;
    Core::String creationDate_;
    Core::String modificationDate_;
    Core::String producer_;
    SmartPtr<PDFViewerPreferences> viewerPreferences_;
    SmartPtr<Drawing::ResourceManagerImpl> resourceManager_;
};

} // namespace Drawing::PDF
