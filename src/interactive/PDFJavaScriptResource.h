#pragma once

#include "document/PDFObject.h"
#include "interactive/PDFJavaScript.h"

namespace Drawing::PDF {

// The stream that holds the text of one script: UTF-8, always Flate-compressed, encrypted with the rest
// of the document. Written in the file tail from the trailer's script list.
class PDFJavaScriptResource : public PDFObject {
public:
    // Keeps the action, then takes the next object number.
    PDFJavaScriptResource(PDFTrailer* trailer, SmartPtr<PDFJavaScript> javaScript);
    ~PDFJavaScriptResource() override;

    void write(SmartPtr<PDFStream> out) override;

    SmartPtr<PDFJavaScript> getJavaScript() const { return javaScript_; }
    // For a script the document's standard came to forbid after it was inserted: the stream and its
    // action are written as null objects, so their numbers still have objects and nothing runs.
    void leaveOut() noexcept { leftOut_ = true; }

private:
    SmartPtr<PDFJavaScript> javaScript_;
    bool leftOut_ = false;
};

} // namespace Drawing::PDF
