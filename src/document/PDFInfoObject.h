#pragma once

#include "document/PDFObject.h"
#include "drawpdf/core/DateTime.h"

namespace Drawing::PDF {

// "D:YYYYMMDDHHmmSS" of a date and time.
Core::String formatPdfDate(const Core::DateTime& time);

// The document information dictionary, made and written once at the start of the file tail.
class PDFInfoObject : public PDFObject {
public:
    PDFInfoObject(PDFTrailer* trailer, Core::String title, Core::String author, Core::String subject,
                  Core::String keywords, Core::String producer);

    void write(SmartPtr<PDFStream> out) override;

private:
    // The host's date text when it parses, the document's creation time otherwise.
    Core::String dateOrCreation(const Core::String& text, const Core::String& creation) const;

    Core::String title_;
    Core::String author_;
    Core::String subject_;
    Core::String keywords_;
    Core::String producer_;
};

} // namespace Drawing::PDF
