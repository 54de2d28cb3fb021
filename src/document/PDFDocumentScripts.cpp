// Document-level and field scripts.
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Log.h"
#include "interactive/PDFJavaScript.h"
#include "interactive/PDFJavaScriptResource.h"

namespace Drawing::PDF {

void PDFDocument::insertScript(const Core::String& text, bool documentLevel, std::int32_t id)
{
    requireOpen(u"insertScript");
    PDFTrailer& document = *trailer_;
    // PDF/A-1 (ISO 19005-1, 6.6.1) and PDF/X-1a allow no JavaScript. Nothing is made, so no number is
    // left without its object and no /OpenAction names an action that is never written.
    if (document.isPDFA() || document.isPDFX()) {
        Core::Log::warning(Core::String::formatS(24021));
        return;
    }
    if (const auto known = javaScripts_.find(id); known != javaScripts_.end()) {
        if (documentLevel)
            document.setDocumentScript(known->second->getJavaScript());
        return;
    }
    auto action = makeSmart<PDFJavaScript>(&document, text);
    auto script = makeSmart<PDFJavaScriptResource>(&document, action);
    javaScripts_.emplace(id, script);
    document.addScript(std::move(script));
    if (documentLevel)
        document.setDocumentScript(std::move(action));
}

SmartPtr<PDFJSNames> PDFDocument::writeJavaScripts(SmartPtr<PDFStream> out)
{
    for (const auto& [id, script] : javaScripts_)
        script->getJavaScript()->write(out, script->getObjectNumber());
    return nullptr;
}

void PDFDocument::writeNamesDict(SmartPtr<PDFStream> out)
{
    if (!javaScripts_.empty())
        writeJavaScripts(std::move(out));
}

} // namespace Drawing::PDF
