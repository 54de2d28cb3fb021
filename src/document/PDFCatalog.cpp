#include "document/PDFCatalog.h"

#include "document/PDFOptionalContentObj.h"
#include "document/PDFOutlineObj.h"
#include "document/PDFOutputIntent.h"
#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "document/PDFViewerPreferences.h"
#include "document/PDFXmlMetadata.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/BookmarkNode.h"
#include "interactive/AcroForm.h"

namespace Drawing::PDF {

PDFCatalog::PDFCatalog(PDFTrailer* trailer) : PDFObject(trailer)
{
    if (!trailer)
        Core::throwNullPointer();
    setObjectNumber(trailer->getCatalogObjectNumber());
}

PDFCatalog::~PDFCatalog() = default;

void PDFCatalog::ensureOutputIntent()
{
    // Checked before it is kept, so a failed check leaves the catalog as it was.
    SmartPtr<PDFOutputIntent> intent = outputIntent_ ? outputIntent_ : makeSmart<PDFOutputIntent>(trailer());
    intent->prepare();
    outputIntent_ = std::move(intent);
}

SmartPtr<PDFOutputIntent> PDFCatalog::getOutputIntent() const
{
    return outputIntent_;
}

void PDFCatalog::addXmpPart(const Core::String& packet)
{
    if (!xmlMetadata_)
        xmlMetadata_ = makeSmart<PDFXmlMetadata>(trailer());
    xmlMetadata_->addPart(packet);
}

SmartPtr<PDFXmlMetadata> PDFCatalog::getXmlMetadata() const
{
    return xmlMetadata_;
}

void PDFCatalog::addOutline(SmartPtr<Drawing::BookmarkNode> node)
{
    if (!node)
        Core::throwNullPointer();
    if (!outlineRoot_)
        outlineRoot_ = makeSmart<Drawing::BookmarkNode>(Core::String(u"root"), 0);
    outlineRoot_->addChild(std::move(node));
}

void PDFCatalog::addOptionalContent(const PDFOptionalContent& layer)
{
    if (optionalContents_.find(layer.name) == optionalContents_.end())
        optionalContents_.emplace(layer.name, makeSmart<PDFOptionalContentObj>(trailer(), layer));
}

bool PDFCatalog::hasOptionalContent(const Core::String& layerName) const
{
    return optionalContents_.find(layerName) != optionalContents_.end();
}

Core::String PDFCatalog::getOptionalContentName(const Core::String& layerName) const
{
    const auto found = optionalContents_.find(layerName);
    if (found == optionalContents_.end())
        throwAtCodeLocation(Core::UnreacheableCodeException(u"the layer is not registered with the document"), "PDFCatalog", 276);
    return found->second->getName();
}

int PDFCatalog::getOptionalContentObjectNumber(const Core::String& layerName) const
{
    const auto found = optionalContents_.find(layerName);
    if (found == optionalContents_.end())
        throwAtCodeLocation(Core::UnreacheableCodeException(u"the layer is not registered with the document"), "PDFCatalog", 285);
    return found->second->getObjectNumber();
}

SmartPtr<PDFOutlineObj> PDFCatalog::buildOutlineTree(const SmartPtr<Drawing::BookmarkNode>& node, PDFOutlineObj* parent)
{
    const SmartPtr<PDFOutlineObj> outline = makeSmart<PDFOutlineObj>(trailer(), *node);
    outline->setParent(parent);
    for (const SmartPtr<Drawing::BookmarkNode>& child : node->getChildren())
        buildOutlineTree(child, outline.get());
    return outline;
}

void PDFCatalog::writeOutlines(const SmartPtr<PDFOutlineObj>& outline, const SmartPtr<PDFStream>& out)
{
    outline->write(out);
    for (const SmartPtr<PDFOutlineObj>& child : outline->getChildren())
        writeOutlines(child, out);
}

void PDFCatalog::writeOptionalContentProperties(PDFStream& out)
{
    const auto writeGroups = [&] {
        for (const auto& [name, group] : optionalContents_)
            out.writeFormatted("{0} 0 R ", group->getObjectNumber());
    };
    out.write(std::string_view("/OCProperties"));
    beginDictionary(out);
    out.write(std::string_view("/OCGs["));
    writeGroups();
    out.write(std::string_view("]\n/D\n"));
    beginDictionary(out);
    // Printing follows each group's print state (ISO 32000-1, 8.11.4.4, usage application dictionaries).
    out.write(std::string_view("/AS["));
    beginDictionary(out);
    out.write(std::string_view("/Event /Print\n/Category [/Print]\n/OCGs["));
    writeGroups();
    out.write(std::string_view("]\n"));
    endDictionary(out);
    // Listed in /Order too, so that viewers show the layers and let the reader switch them.
    out.write(std::string_view("]\n/ListMode /VisiblePages\n/Order["));
    writeGroups();
    out.write(std::string_view("]\n"));
    endDictionary(out);
    endDictionary(out);
}

void PDFCatalog::write(SmartPtr<PDFStream> out)
{
    PDFTrailer& document = *trailer();
    // Built now, so the outline objects are numbered after every other object that exists.
    SmartPtr<PDFOutlineObj> outlines;
    if (outlineRoot_) {
        outlines = buildOutlineTree(outlineRoot_, nullptr);
        writeOutlines(outlines, out);
    }
    const bool hasOutputIntent = outputIntent_ && outputIntent_->isWritten();

    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/Type /Catalog\n"));
    // The header is written before any page; a later version the content needs is declared here
    // (ISO 32000-1, 7.7.2: /Version when later than the header's). The standards leave 3D and rich
    // media out, and a document that left PDF/X after its PDF 1.3 header may use PDF 1.4 from then on.
    if (!document.isPDFA() && !document.isPDFX() && richMedia_)
        out->write(std::string_view("/Version /1.7\n/Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 3 >> >>\n"));
    else if (!document.isPDFA() && !document.isPDFX() && threeD_)
        out->write(std::string_view("/Version /1.6\n"));
    else if (document.getHeader() == "%PDF-1.3\n" && !document.isPDFX())
        out->write(std::string_view("/Version /1.4\n"));
    out->writeFormatted("/Pages {0} 0 R\n", document.getPagesObjectNumber());
    if (const SmartPtr<PDFViewerPreferences> preferences = document.getViewerPreferences())
        out->writeFormatted("/ViewerPreferences {0} 0 R\n", preferences->getObjectNumber());
    if (const SmartPtr<PDFObject> script = document.getDocumentScript())
        out->writeFormatted("/OpenAction {0} 0 R\n", script->getObjectNumber());
    if (const SmartPtr<AcroForm> form = document.getAcroForm())
        out->writeFormatted("/AcroForm {0} 0 R\n", form->getObjectNumber());
    if (outlines) {
        out->write(std::string_view("/PageMode /UseOutlines\n"));
        out->writeFormatted("/Outlines {0} 0 R\n", outlines->getObjectNumber());
    }
    if (structTreeRoot_) {
        out->write(std::string_view("/MarkInfo\n"));
        beginDictionary(*out);
        out->write(std::string_view("/Marked true\n"));
        endDictionary(*out);
        out->writeFormatted("/StructTreeRoot {0} 0 R\n", structTreeRoot_->getObjectNumber());
    }
    if (xmlMetadata_)
        out->writeFormatted("/Metadata {0} 0 R\n", xmlMetadata_->getObjectNumber());
    if (hasOutputIntent)
        out->writeFormatted("/OutputIntents [{0} 0 R]\n", outputIntent_->getObjectNumber());
    if (!optionalContents_.empty())
        writeOptionalContentProperties(*out);
    endDictionary(*out);
    writeObjectFooter(*out);

    if (xmlMetadata_)
        xmlMetadata_->write(out);
    if (hasOutputIntent)
        outputIntent_->write(out);
    for (const auto& [name, group] : optionalContents_)
        group->write(out);
}

} // namespace Drawing::PDF
