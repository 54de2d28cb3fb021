#pragma once

#include "document/PDFObject.h"
#include "drawpdf/core/String.h"

namespace Drawing::PDF {

// A JavaScript name tree (ISO 32000-1, 7.7.4). The library builds none: scripts are reached through the
// catalog's /OpenAction and the fields' actions, so PDFDocument::writeJavaScripts hands back no tree.
class PDFJSNames : public Core::Object {};

// A JavaScript action (ISO 32000-1, 12.6.4.16): the dictionary a viewer runs, whose script text lives in
// a stream of its own (PDFJavaScriptResource).
class PDFJavaScript : public PDFObject {
public:
    // Keeps the text, then takes the next object number.
    PDFJavaScript(PDFTrailer* trailer, Core::String text);
    ~PDFJavaScript() override;

    // Writes nothing: an action is written only together with the number of its script stream.
    void write(SmartPtr<PDFStream> out) override;
    // Writes the action, naming the script stream numbered scriptObjectNumber. Only the first call
    // writes: a second would put a second object with the same number into the file.
    virtual void write(SmartPtr<PDFStream> out, int scriptObjectNumber);

    const Core::String& getText() const noexcept { return text_; }
    bool isWritten() const noexcept { return written_; }

private:
    Core::String text_;
    bool written_ = false;
};

} // namespace Drawing::PDF
