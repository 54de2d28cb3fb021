#pragma once

#include <vector>

#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/drawing/Geometry.h"
#include "drawpdf/drawing/Matrix.h"

namespace Drawing {
class BookmarkNode;
class Brush;
class Path;
class Stroke;
} // namespace Drawing

namespace Drawing::PDF {

class PDFTrailer;

// How large a number the host may hand in. The number writer gives plain decimals, never an exponent, so a
// large float becomes a long integer: ISO 32000-1, Annex C.2 holds integers to 32 bits, and readers
// overflow on more (qpdf stops at 20 digits). The limit leaves room for a sum of two such values, as a
// rectangle's far corner or an ellipse's control points are, to stay within 2^31 - 1.
inline constexpr double maxNumber = 1.0e9;
// PDF/A-1 keeps every real within +-32767 (ISO 19005-1, 6.1.12, after PDF 1.4, Appendix C).
inline constexpr double maxNumberPDFA1 = 32767.0;

// Checks the numbers one call of the host brought in, before anything of the call changes the document:
// NaN and infinity never reach the file, and neither does a number beyond the limits above. Each refusal
// names the call and the value.
class NumberCheck {
public:
    NumberCheck(const PDFTrailer& trailer, const char16_t* call) noexcept;

    void value(double number, const char16_t* what) const;
    void nonNegative(double number, const char16_t* what) const;
    // Above zero, for sizes that must have an extent.
    void positive(double number, const char16_t* what) const;
    void point(const PointF& point, const char16_t* what) const;
    void rect(const RectF& rect, const char16_t* what) const;
    void matrix(const Matrix& matrix, const char16_t* what) const;
    // The arguments of drawLine, drawEllipse and drawText, named alike wherever those calls come in.
    void line(float x1, float y1, float x2, float y2) const;
    void ellipse(float centerX, float centerY, float radiusX, float radiusY) const;
    void textPosition(float x, float y, float characterSpacing) const;
    // Every point of every record.
    void path(const Path& path, const char16_t* what) const;
    // Every clipping path: its points, and at least one segment in it. A path of close records only would
    // write "W n" with no path, which readers take differently; an empty path is kept (it clips all away).
    void clip(const std::vector<SmartPtr<Path>>& paths) const;
    // The width, the dash lengths and offset and the miter limit.
    void stroke(const Stroke& stroke) const;
    // A pattern's offset and matrix; other brushes hold no host numbers the document writes as they come.
    void brush(const Brush& brush) const;
    // The positions of the node and of all its descendants.
    void outline(const BookmarkNode& node) const;

private:
    [[noreturn]] void refuse(int messageNumber, double number, const char16_t* what, int line) const;

    const char16_t* call_;
    double limit_;
};

} // namespace Drawing::PDF
