#pragma once

#include <cstdint>

#include "drawpdf/core/Export.h"
#include "drawpdf/core/String.h"

namespace Drawing::PDF {

// The conformance standard of a document. Any other value behaves as PlainPDF.
enum PDFStandard : std::int32_t {
    PlainPDF = 2,   // PDF 1.4
    PDFX1a = 4,     // PDF/X-1a:2003, written as PDF 1.3
    PDFA1a = 8,     // PDF/A-1, conformance A (tagged)
    PDFA1b = 16,    // PDF/A-1, conformance B
    TaggedPDF = 8192 // tagged PDF without the PDF/A rules
};

// The host's settings for one document. The document copies them when it is constructed.
struct DRAWPDF_API PDFSettings {
    PDFSettings();
    PDFSettings(const PDFSettings&);
    PDFSettings& operator=(const PDFSettings&);
    ~PDFSettings();

    // "JPEG" or "PRESERVE" (any case) encode RGB and CMYK bitmaps as JPEG; any other text selects Flate.
    Core::String imageCompression = u"JPEG";
    // Flate compression of content streams, font files, forms, patterns and every other stream.
    bool compressStreams = true;
    // With embedding on, 1 writes TrueType fonts as composite (Type0) fonts, other values as simple fonts.
    std::int32_t fontMode = 1;
    // Embed font files; under PDF/A fonts are embedded whatever this says.
    bool embedFonts = true;
    bool embedType1Fonts = true;
    // Leave the subset prefix off the names of composite fonts.
    bool omitSubsetTag = false;
    // Convert images to gray.
    bool grayscaleImages = false;
    std::int32_t standard = PlainPDF;
    // A user or owner password encrypts the document.
    Core::String userPassword;
    Core::String ownerPassword;
    // Permission bits of the standard security handler (ISO 32000-1, table 22).
    std::int32_t permissions = 0;
    std::int32_t reserved = 40;
    // Viewer preferences.
    bool hideToolbar = false;
    bool hideMenubar = false;
    bool hideWindowUI = false;
    bool fitWindow = false;
    bool centerWindow = false;
    bool displayDocTitle = false;
    // 3 keeps the default form of numbers; any other n gives path coordinates and transformation factors
    // at most n fractional digits.
    std::int32_t numberPrecision = 3;
};

} // namespace Drawing::PDF
