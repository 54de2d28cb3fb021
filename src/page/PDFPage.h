#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "document/PDFObject.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/IOutputContext.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/Matrix.h"
#include "page/PDFGraphicsState.h"
#include "page/PDFPageResources.h"
#include "platform/core/Format.h"

namespace Drawing::PDF {

class PDFGradientResource;
class PDFPages;
class PDFTextGlyphs;

// One page being drawn: its content stream in memory, its pending graphics state, its resource
// dictionary and the annotations its dictionary lists. Also the base of the page-like fragments (form
// XObjects, field appearances and pattern cells).
//
// Every drawing call builds its operators in a block apart and appends the block to the content stream
// only when it is complete, so a call that fails part-way leaves no unbalanced "q" or clip behind.
class PDFPage : public PDFObject {
public:
    // A document page: numbered and registered with the page tree and the trailer's page maps.
    PDFPage(PDFTrailer* trailer, PDFPages& pages, const Drawing::SizeF& size);
    // A page-like fragment: registered nowhere and without a number of its own.
    PDFPage(PDFTrailer* trailer, const Drawing::SizeF& size);
    ~PDFPage() override;

    // Writes the resource dictionary, the page dictionary and the content stream.
    void write(SmartPtr<PDFStream> out) override;

    void setBleedBox(const Drawing::RectF& box) noexcept { bleedBox_ = box; }
    void setTrimBox(const Drawing::RectF& box) noexcept { trimBox_ = box; }
    Drawing::SizeF getSize() const noexcept { return size_; }
    SmartPtr<PDFPageResources> getResources() const { return resources_; }
    SmartPtr<PDFGraphicsState> getGraphicsState() const { return graphicsState_; }
    Core::ByteArray getContentBytes() const;
    Drawing::Matrix getTransform() const noexcept { return graphicsState_->getMatrix(); }

    // State forwarders: they change the pending state and write nothing.
    void setTransform(const Drawing::Matrix& matrix) { graphicsState_->setMatrix(matrix); }
    void setClip(const Drawing::PathList& paths) { graphicsState_->setClip(paths); }
    void setStroke(SmartPtr<Drawing::Stroke> stroke) { graphicsState_->setStroke(std::move(stroke)); }
    void setFill(SmartPtr<Drawing::Brush> fill) { graphicsState_->setFill(std::move(fill)); }
    void setFont(SmartPtr<Drawing::Font> font) { graphicsState_->setFont(std::move(font)); }

    // Annotations the page dictionary lists, in this order in /Annots.
    void addLink(SmartPtr<PDFObject> link) { links_.push_back(std::move(link)); }
    void addAnnotation3D(SmartPtr<PDFObject> annotation) { annotations3D_.push_back(std::move(annotation)); }
    void addMediaAnnotation(SmartPtr<PDFObject> annotation) { mediaAnnotations_.push_back(std::move(annotation)); }
    void addSignatureField(SmartPtr<PDFObject> field) { signatureFields_.push_back(std::move(field)); }
    void addWidget(SmartPtr<PDFObject> widget) { widgets_.push_back(std::move(widget)); }

    // Drawing members: each writes one self-contained block "q" ... "Q" from the pending state.
    void drawLine(float x1, float y1, float x2, float y2);
    // The corner radii are accepted and ignored: the rectangle has square corners.
    void drawRectangle(float x, float y, float width, float height, float radiusX, float radiusY);
    void drawEllipse(float centerX, float centerY, float radiusX, float radiusY);
    void drawPath(const SmartPtr<Drawing::Path>& path);

    // Field looks: what a check box, radio button, text or signature field shows in the page content
    // under its widget. Each shrinks the host's rectangle in place and leaves its last stroke and fill
    // in the graphics state; a background colour tints the inner area.
    void drawCheckBoxLook(Drawing::RectF& rect, SmartPtr<Drawing::Color> background);
    void drawRadioButtonLook(Drawing::RectF& rect, SmartPtr<Drawing::Color> background);
    void drawTextFieldLook(Drawing::RectF& rect, SmartPtr<Drawing::Color> background);

    // Text in the pending font at (x, y), the start of its baseline; the options are accepted and ignored.
    void drawText(const Core::String& text, int options, float x, float y, float characterSpacing, bool rightToLeft);
    // The width and height (ascent to descent) of a text in the pending font, as drawText would draw
    // it without character spacing; (0, 0) with neither fill nor stroke. Its glyphs join the font.
    Drawing::SizeF measureString(Core::String text);
    // The advance of collected glyphs in the current font, character spacing included.
    float measureGlyphs(const PDFTextGlyphs& glyphs, float characterSpacing) const;
    // Makes the font's manager the current one, registering it with the document and this page.
    void activateFont(SmartPtr<Drawing::Font> font);
    const SmartPtr<PDFFontResourceManager>& getCurrentFontManager() const noexcept { return currentFontManager_; }
    // Whether some script run of the text is shaped in the current font.
    bool isComplexText(const Core::String& text) const;

    // Images at their pixel size under the pending matrix; the variant is part of the image's key.
    void drawImage(const SmartPtr<Drawing::Image>& image, float x, float y, float width, float height, int variant);
    // A recorded document fragment, placed as its form XObject.
    void drawDocumentFragment(const SmartPtr<Drawing::IOutputContext>& fragment);
    // Marked-content brackets around the blocks drawn between them.
    void beginMarkedContent(const Core::String& tag, int mcid);
    void endMarkedContent();
    void beginOptionalContent(const Core::String& layerName);

    // Colour operators of a colour, for filling or stroking, into the current block.
    void writeColor(const SmartPtr<Drawing::Color>& color, bool fill);
    void writeGray(std::uint8_t level, bool fill);
    void writeICCColor(const Drawing::Color& color, bool fill);
    void writeSpotColor(const Drawing::Color& color, bool fill);
    void writePatternBrush(const SmartPtr<Drawing::Brush>& brush, bool fill);

    // Operator writers shared by the drawing members of pages and fragments; all write into the block.
    // Pages flip the clip paths from the host's top-left space; fragments write them as they are.
    virtual void writeClip(const Drawing::PathList& paths);
    void writeTransform(const Drawing::Matrix& matrix);
    void writePath(const Drawing::Path* path);
    // Writes the path mapped through a matrix, leaving the host's path as it is.
    void writePath(const Drawing::Path& path, const Drawing::Matrix& matrix);
    // A box is what a gradient brush spreads over (the shape's or the text's bounds, before the
    // pending matrix); without one a gradient brush leaves the colour in effect.
    void writeStroke(const SmartPtr<Drawing::Stroke>& stroke, const Drawing::RectF* box = nullptr);
    void writeFill(const SmartPtr<Drawing::Brush>& brush, const Drawing::RectF* box = nullptr);
    void writeStyle(const SmartPtr<Drawing::Stroke>& stroke, const SmartPtr<Drawing::Brush>& brush,
                    const Drawing::RectF* strokeBox = nullptr, const Drawing::RectF* fillBox = nullptr);
    void writePaintOperator();
    // Paints the box with a gradient brush inside the path just written.
    void fillGradient(const SmartPtr<Drawing::Brush>& brush, const Drawing::RectF& box);
    // Sets a gradient brush over the box as the fill or stroke colour, through a shading pattern; false,
    // writing nothing, when the gradient has nothing to paint.
    bool writeGradientPattern(const SmartPtr<Drawing::Brush>& brush, const Drawing::RectF& box, bool fill);

protected:
    // The block under construction; drawing members append to it.
    std::string& block() noexcept { return block_; }
    void beginBlock() noexcept { block_.clear(); }
    // Appends the finished block to the content stream.
    void commitBlock();
    template <class... A>
    void emit(std::string_view pattern, const A&... args)
    {
        Core::Format::append(block_, pattern, args...);
    }
    void emit(std::string_view text) { block_.append(text); }
    // "q", the clip paths and the transformation: the opening of every drawing block.
    void openBlock();
    // A coordinate in the page's number format.
    Core::Format::Real coordinate(float value) const noexcept { return {value, coordinateDigits_}; }

    SmartPtr<PDFStream> content() const { return content_; }
    PDFTrailer& document() const noexcept { return *trailer(); }

private:
    void construct();
    void writeClipPath(const Drawing::Path& path, const Drawing::Matrix* matrix);
    bool clipCacheMatches(const Drawing::PathList& paths) const;
    void writeLineStyle(const Drawing::Stroke& stroke);
    template <class Map>
    void writeCommands(const Drawing::Path& path, Map map);
    void writeTransparency(const SmartPtr<Drawing::Stroke>& stroke, const SmartPtr<Drawing::Brush>& brush);
    void writeBrush(const SmartPtr<Drawing::Brush>& brush, bool fill, const Drawing::RectF* box);
    static bool isGradient(const Drawing::Brush& brush) noexcept;
    // The shading of a gradient brush over a box, registered on first use; null when it has nothing to
    // paint.
    PDFGradientResource* useGradient(const SmartPtr<Drawing::Brush>& brush, const Drawing::RectF& box);
    void drawShape(const Drawing::Path* path, const Drawing::RectF* rectangle);
    // "x y w h re" into the block.
    void writeRectangle(const Drawing::RectF& rectangle);
    void writeBox(PDFStream& out, std::string_view key, const Drawing::RectF& box);
    void writeAnnotationReferences(PDFStream& out);

    Drawing::RectF bleedBox_;
    Drawing::RectF trimBox_;
    Drawing::SizeF size_;
    SmartPtr<PDFStream> content_;
    SmartPtr<PDFGraphicsState> graphicsState_;
    SmartPtr<PDFPageResources> resources_;
    std::vector<SmartPtr<PDFObject>> links_;
    std::vector<SmartPtr<PDFObject>> annotations3D_;
    std::vector<SmartPtr<PDFObject>> mediaAnnotations_;
    std::vector<SmartPtr<PDFObject>> signatureFields_;
    std::vector<SmartPtr<PDFObject>> widgets_;
    SmartPtr<PDFFontResourceManager> currentFontManager_;
    std::string block_;
    // The last "cm" text and its matrix: consecutive blocks under one transformation reuse it.
    Drawing::Matrix cachedMatrix_;
    std::string cachedMatrixText_;
    // The last clip text and the paths it was made from: blocks under one clip list reuse it for as long
    // as the host's paths hold the same commands.
    std::vector<const Drawing::Path*> cachedClipPaths_;
    std::vector<Drawing::PathCommand> cachedClipCommands_;
    std::string cachedClipText_;
    bool cachedClipValid_ = false;
    // The last line-style text (dash, cap, join, miter limit, width) and the values it was made from.
    struct LineStyle {
        float thickness = 0.0f;
        float miterLimit = 0.0f;
        float dashOffset = 0.0f;
        int cap = -1;
        int join = -1;
        std::vector<float> dashes;
    };
    LineStyle cachedLineStyle_;
    std::string cachedLineStyleText_;
    int coordinateDigits_ = Core::Format::defaultRealDigits;
};

} // namespace Drawing::PDF
