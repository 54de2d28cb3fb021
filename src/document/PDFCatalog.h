#pragma once

#include <map>

#include "document/PDFObject.h"
#include "drawpdf/PDFOptionalContent.h"

namespace Drawing {
class BookmarkNode;
}

namespace Drawing::PDF {

class PDFOptionalContentObj;
class PDFOutlineObj;
class PDFOutputIntent;
class PDFXmlMetadata;

// The document catalog, the /Root of the file. It also owns the document-level objects hanging from it
// and writes them with itself: the outlines before it; the XMP metadata, the output intent and the
// optional-content groups after it.
class PDFCatalog : public PDFObject {
public:
    explicit PDFCatalog(PDFTrailer* trailer);
    ~PDFCatalog() override;

    // The output intent of PDF/A and PDF/X documents; one that exists already is kept. Loads and checks
    // what the standard needs (the PDF/A profile) now, throwing when it is missing or unfit.
    void ensureOutputIntent();
    SmartPtr<PDFOutputIntent> getOutputIntent() const;

    // The structure tree root of a tagged document: the catalog names it, the tree writes itself.
    void setStructTreeRoot(SmartPtr<PDFObject> root) { structTreeRoot_ = std::move(root); }

    // Takes the rdf:Description elements of one XMP text into the document's metadata packet; throws
    // Core::InvalidArgumentException for a text that is not well-formed.
    void addXmpPart(const Core::String& packet);
    SmartPtr<PDFXmlMetadata> getXmlMetadata() const;

    // Hangs a tree of bookmarks under the invisible outline root, made on the first call.
    void addOutline(SmartPtr<Drawing::BookmarkNode> node);

    // Registers a layer: one group per distinct name, made with the print flag of its first use.
    void addOptionalContent(const PDFOptionalContent& layer);
    bool hasOptionalContent(const Core::String& layerName) const;
    // The group's resource name ("oc{0}") and object number; an unknown layer throws
    // Core::UnreacheableCodeException.
    Core::String getOptionalContentName(const Core::String& layerName) const;
    int getOptionalContentObjectNumber(const Core::String& layerName) const;

    // The features a later version than the header's brings: 3D annotations need PDF 1.6, rich media
    // Adobe's extension level 3 of PDF 1.7. The catalog's /Version (and /Extensions) then say so
    // (ISO 32000-1, 7.7.2 and 7.12).
    void requireFeatures(bool threeD, bool richMedia) noexcept
    {
        threeD_ = threeD;
        richMedia_ = richMedia;
    }

    void write(SmartPtr<PDFStream> out) override;

private:
    SmartPtr<PDFOutlineObj> buildOutlineTree(const SmartPtr<Drawing::BookmarkNode>& node, PDFOutlineObj* parent);
    void writeOutlines(const SmartPtr<PDFOutlineObj>& outline, const SmartPtr<PDFStream>& out);
    void writeOptionalContentProperties(PDFStream& out);

    SmartPtr<Drawing::BookmarkNode> outlineRoot_;
    // Set once the structure tree exists; until then the catalog writes no /MarkInfo.
    SmartPtr<PDFObject> structTreeRoot_;
    SmartPtr<PDFXmlMetadata> xmlMetadata_;
    SmartPtr<PDFOutputIntent> outputIntent_;
    // Ordered by layer name: the groups are listed and written in that order.
    std::map<Core::String, SmartPtr<PDFOptionalContentObj>> optionalContents_;
    bool threeD_ = false;
    bool richMedia_ = false;
};

} // namespace Drawing::PDF
