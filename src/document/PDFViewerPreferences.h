#pragma once

#include "document/PDFObject.h"
#include "drawpdf/PDFSettings.h"

namespace Drawing::PDF {

// The /ViewerPreferences dictionary, from the settings the document was constructed with or overridden with.
class PDFViewerPreferences : public PDFObject {
public:
    PDFViewerPreferences(PDFTrailer* trailer, const PDFSettings& settings);

    static bool anyFlagSet(const PDFSettings& settings) noexcept;
    // The flags of settings that replaced the document's: the object is written with the file tail.
    void takeFlags(const PDFSettings& settings) noexcept;
    void write(SmartPtr<PDFStream> out) override;

private:
    bool hideToolbar_;
    bool hideMenubar_;
    bool hideWindowUI_;
    bool fitWindow_;
    bool centerWindow_;
    bool displayDocTitle_;
};

} // namespace Drawing::PDF
