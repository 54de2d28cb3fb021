#pragma once

#include "drawpdf/core/Export.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/IOutputContext.h"

namespace Drawing::PDF {

class PDFPage;
class PDFTrailer;
class PDFTrailerLife;

// The drawing surface of a page-like part of a document: a document fragment or a tiling-pattern cell.
// Drawing calls go to the part as they go to a page, with one difference: the transformation is taken as
// it comes, with no flip into PDF's bottom-left space, since the part is placed under the
// transformation of whatever draws it. The page brackets do nothing: a context records from the moment
// it is made. Fragments and patterns are made by the document, not by a context.
//
// A context belongs to the document that made it. Once that document is destroyed, every call of the
// context is refused (message 24042), and so is drawing it or painting with it elsewhere.
class DRAWPDF_API PDFRenderContextBase : public Drawing::IOutputContext {
public:
    PDFRenderContextBase(const PDFRenderContextBase& other);
    PDFRenderContextBase& operator=(const PDFRenderContextBase& other);
    ~PDFRenderContextBase() override;

    Drawing::OutputType getType() const override { return Drawing::OutputType::RenderContext; }
    void startDocument() override {}
    void endDocument() override {}
    void startPage(const Drawing::SizeF&) override {}
    void endPage() override {}

    // A pattern cell refuses its own pattern.
    void setStroke(SmartPtr<Drawing::Stroke> stroke) override;
    void setFill(SmartPtr<Drawing::Brush> brush) override;
    void setClip(const Drawing::PathList& paths) override;
    void setTransform(const Drawing::Matrix& matrix) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    // Square corners: the radii are not used.
    void drawRectangle(float x, float y, float width, float height, float radiusX, float radiusY) override;
    void drawEllipse(float centerX, float centerY, float radiusX, float radiusY) override;
    void drawPath(SmartPtr<Drawing::Path> path) override;
    void setFont(SmartPtr<Drawing::Font> font) override;
    void drawText(const Core::String& text, int options, float x, float y, float characterSpacing,
                  bool rightToLeft) override;
    void drawImage(SmartPtr<Drawing::Image> image, float x, float y, float width, float height, int variant) override;
    // Annotations belong to pages: a part draws none.
    void draw3DObject(SmartPtr<Drawing::Object3D> object, float x, float y, float width, float height) override;
    void drawMediaObject(SmartPtr<Drawing::MediaObject> media, float x, float y, float width, float height) override;

    // Throws: fragments are made by the document.
    SmartPtr<Drawing::IOutputContext> createDocumentFragment(float width, float height) override;
    // Places a fragment of the same document; a fragment that would contain itself is refused.
    void drawDocumentFragment(SmartPtr<Drawing::IOutputContext> fragment) override;
    // True only for the document (or a copy of it) that made this context.
    bool isFragmentOf(SmartPtr<Drawing::IOutputContext> other) const override;
    // Throws: only a fragment context has a key.
    Core::String getHashKey() const override;
    // Throws: patterns are made by the document.
    SmartPtr<Drawing::IOutputContext> createPatternOutputContext(float width, float height) override;
    SmartPtr<Drawing::ResourceManager> getResourceManager() const override;
    void setProperty(const Drawing::DrawingProperty& property) override;

    // Refuses call unless the document that made this context still exists.
    void requireDocument(const char16_t* call) const;
    // The same for the cell of a pattern brush, which must also be a pattern context of the given
    // document; other brushes pass.
    static void requireLiveCell(const Drawing::Brush* brush, const PDFTrailer* document, const char16_t* call);

    // The page-like object that receives the drawing (for the library).
    const SmartPtr<PDFPage>& getPage() const noexcept { return page_; }
    PDFTrailer* getTrailer() const noexcept { return trailer_; }

protected:
    explicit PDFRenderContextBase(PDFTrailer* trailer);
    void setPage(SmartPtr<PDFPage> page);

private:
    // Whether the brush paints with this context's own cell, or with a cell that paints with it, however
    // far down: the cells would hold each other, and never be freed.
    bool isOwnPattern(const Drawing::Brush* brush) const;

    PDFTrailer* trailer_;
    SmartPtr<PDFTrailerLife> life_;
    SmartPtr<PDFPage> page_;
};

} // namespace Drawing::PDF
