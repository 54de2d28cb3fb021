#pragma once

#include <vector>

#include "drawpdf/PDFOptionalContent.h"
#include "drawpdf/PDFSettings.h"
#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/DateTime.h"
#include "drawpdf/core/Export.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/Stream.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/IOutputContext.h"

namespace Drawing {
class BookmarkNode;
}

namespace Drawing::PDF {

class PDFCatalog;
class PDFSecurity;
class PDFPage;
class PDFPages;
class PDFStream;
class PDFTrailer;

// A PDF document written to the host's stream. The host starts it, starts and ends pages, draws on the
// current page through the drawing interface, and ends it; the file is complete when endDocument returns.
//
// Drawing coordinates are taken as they come, in PDF's bottom-left space, until the host sets a
// transformation on the page: setTransform turns the host's top-left, y-down space into PDF's, so a host
// that lays out from the top sets one (the identity at least) on every page.
class DRAWPDF_API PDFDocument : public Drawing::IOutputContext {
public:
    // Keeps the stream and a copy of the settings; writes nothing.
    PDFDocument(SmartPtr<Core::IO::Stream> output, PDFSettings settings = PDFSettings());
    // A copy writes into the same file: it shares the writer, the registry, the catalog and the pages.
    PDFDocument(const PDFDocument& other);
    PDFDocument& operator=(const PDFDocument& other);
    ~PDFDocument() override;

    // Life cycle.
    Drawing::OutputType getType() const override { return Drawing::OutputType::Document; }
    void startDocument() override;
    void startPage(const Drawing::SizeF& size) override;
    void endPage() override;
    void endDocument() override;

    // Settings.
    void overrideSettings(PDFSettings& settings);
    PDFSettings getSettings() const;
    // Continues the file on another stream; byte positions go on from the earlier stream's length.
    void setMergedOutputStream(SmartPtr<Core::IO::Stream> stream);
    void setVisibleSignature() noexcept { visibleSignature_ = true; }
    void setSigRefFromRoot() noexcept { sigRefFromRoot_ = true; }

    // Encrypts the document with the standard security handler (RC4, 40 or 128 bits). Only before
    // anything past the file header is written, and once; PDF/A and PDF/X documents cannot be encrypted.
    void setDocumentSecurity(SmartPtr<PDFSecurity> security);

    // Information dictionary texts; dates are XML dates ("2024-05-01T12:00:00Z").
    void setTitle(const Core::String& text);
    void setAuthor(const Core::String& text);
    void setSubject(const Core::String& text);
    void setKeywords(const Core::String& text);
    void setCreationDate(const Core::String& text);
    void setModifiedDate(const Core::String& text);

    // Outlines: each call hangs a tree of bookmarks under the document's outline root.
    void addOutlineTree(SmartPtr<Drawing::BookmarkNode> node);
    // Optional content: the blocks drawn between the two calls belong to the layer.
    void beginMarkOptionalContent(const PDFOptionalContent& layer);
    void endMarkOptionalContent();
    // XMP: an RDF description of the host's, joined to the document's metadata packet.
    void setRDFMetaData(const Core::String& rdf);
    // The XMP packet of a PDF/A document.
    Core::String getPDFAMetadata() const;

    // The file identifier as 32 upper-case hexadecimal digits.
    Core::String getDocumentId() const;
    void setPageBleedBox(const Drawing::RectF& box);
    void setPageTrimBox(const Drawing::RectF& box);

    // Drawing on the current page.
    void setStroke(SmartPtr<Drawing::Stroke> stroke) override;
    void setFill(SmartPtr<Drawing::Brush> brush) override;
    void setClip(const Drawing::PathList& paths) override;
    void setTransform(const Drawing::Matrix& matrix) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawRectangle(float x, float y, float width, float height, float radiusX, float radiusY) override;
    void drawEllipse(float centerX, float centerY, float radiusX, float radiusY) override;
    void drawPath(SmartPtr<Drawing::Path> path) override;
    void setFont(SmartPtr<Drawing::Font> font) override;
    void drawText(const Core::String& text, int options, float x, float y, float characterSpacing,
                  bool rightToLeft) override;
    void drawImage(SmartPtr<Drawing::Image> image, float x, float y, float width, float height, int mode) override;
    void draw3DObject(SmartPtr<Drawing::Object3D> object, float x, float y, float width, float height) override;
    void drawMediaObject(SmartPtr<Drawing::MediaObject> media, float x, float y, float width, float height) override;
    SmartPtr<Drawing::IOutputContext> createDocumentFragment(float width, float height) override;
    void drawDocumentFragment(SmartPtr<Drawing::IOutputContext> fragment) override;
    bool isFragmentOf(SmartPtr<Drawing::IOutputContext> other) const override;
    Core::String getHashKey() const override;
    SmartPtr<Drawing::IOutputContext> createPatternOutputContext(float width, float height) override;
    SmartPtr<Drawing::ResourceManager> getResourceManager() const override;
    void setProperty(const Drawing::DrawingProperty& property) override;

    // The PDF literal string "(...)" of the bytes (ISO 32000-1, 7.3.4.2): backspace, tab, line feed,
    // form feed and carriage return become their escapes; "(", ")" and backslash get a backslash.
    static Core::ByteArray escape(const Core::ByteArray& bytes);

private:
    // Render contexts tell their own document from others by its registry.
    friend class PDFRenderContextBase;

    // Writes the current page when it was started but never ended, so the page tree names no object that
    // does not exist.
    void writePendingPage();

    PDFSettings settings_;
    SmartPtr<PDFStream> output_;
    SmartPtr<Core::IO::Stream> outputStream_;
    SmartPtr<PDFTrailer> trailer_;
    SmartPtr<PDFCatalog> catalog_;
    SmartPtr<PDFPages> pages_;
    SmartPtr<PDFPage> currentPage_;
    bool currentPageWritten_ = false;
    bool visibleSignature_ = false;
    bool sigRefFromRoot_ = false;
    Core::DateTime creationTime_;
    std::vector<Core::String> rdfMetadata_;
    // Open layers, innermost last.
    std::vector<PDFOptionalContent> optionalContentStack_;
    int fragmentCounter_ = 0;
};

} // namespace Drawing::PDF
