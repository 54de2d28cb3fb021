#pragma once

#include <cstdint>

#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/Brush.h"
#include "drawpdf/drawing/Font.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/Matrix.h"
#include "drawpdf/drawing/Path.h"
#include "drawpdf/drawing/Stroke.h"

namespace Drawing::PDF {

// The pending drawing state of one page or fragment. The host's setters change only this record; each
// drawing call writes one self-contained block from the values current at that moment. It holds
// references, not copies: a stroke the host changes after setting it shows in later blocks.
class PDFGraphicsState : public Core::Object {
public:
    explicit PDFGraphicsState(const Drawing::SizeF& pageSize);
    ~PDFGraphicsState() override;

    void setMatrix(const Drawing::Matrix& matrix) noexcept { matrix_ = matrix; }
    // An empty list means no clipping.
    void setClip(const Drawing::PathList& paths) { clipPaths_ = paths; }
    void setStroke(SmartPtr<Drawing::Stroke> stroke) { stroke_ = std::move(stroke); }
    void setFill(SmartPtr<Drawing::Brush> fill) { fill_ = std::move(fill); }
    void setFont(SmartPtr<Drawing::Font> font) { font_ = std::move(font); }
    void setCharacterSpacing(float spacing) noexcept { characterSpacing_ = spacing; }
    void setTextRenderMode(std::uint32_t mode) noexcept { textRenderMode_ = mode; }

    bool hasStroke() const noexcept { return stroke_.get() != nullptr; }
    bool hasFill() const noexcept { return fill_.get() != nullptr; }

    const Drawing::Matrix& getMatrix() const noexcept { return matrix_; }
    const Drawing::PathList& getClipPaths() const noexcept { return clipPaths_; }
    const SmartPtr<Drawing::Stroke>& getStroke() const noexcept { return stroke_; }
    const SmartPtr<Drawing::Brush>& getFill() const noexcept { return fill_; }
    const SmartPtr<Drawing::Font>& getFont() const noexcept { return font_; }
    float getCharacterSpacing() const noexcept { return characterSpacing_; }
    std::uint32_t getTextRenderMode() const noexcept { return textRenderMode_; }

private:
    Drawing::Matrix matrix_;
    Drawing::PathList clipPaths_;
    SmartPtr<Drawing::Stroke> stroke_;
    SmartPtr<Drawing::Brush> fill_;
    SmartPtr<Drawing::Font> font_;
    float characterSpacing_ = 0.0f;
    std::uint32_t textRenderMode_ = 0;
};

} // namespace Drawing::PDF
