#pragma once

#include <map>
#include <vector>

#include "document/PDFObject.h"
#include "resources/PDFFontResourceManager.h"

namespace Drawing::PDF {

// The resource dictionary of one content stream. The resources live in the trailer's registries; this
// object remembers which keys the stream used, in order of first use, and maps their names to objects.
class PDFPageResources : public PDFObject {
public:
    explicit PDFPageResources(PDFTrailer* trailer);
    ~PDFPageResources() override;

    void addImage(const Core::String& key) { addOnce(images_, key); }
    void addGraphicsState(const Core::String& key) { addOnce(graphicsStates_, key); }
    void addXObject(const Core::String& key) { addOnce(xObjects_, key); }
    void addSpotColor(const Core::String& key) { addOnce(spotColors_, key); }
    void addICCProfile(const Core::String& key) { addOnce(iccProfiles_, key); }
    void addShading(const Core::String& key) { addOnce(shadings_, key); }
    void addPattern(const Core::String& key) { addOnce(patterns_, key); }
    // Keyed by layer name.
    void addOptionalContent(const Core::String& layerName) { addOnce(optionalContents_, layerName); }
    // Fonts by their managers' keys; the dictionary lists every resource of each manager.
    void addFont(const SmartPtr<PDFFontResourceManager>& manager) { fonts_[manager->getHashKey()] = manager; }
    // The manager registered under the key, or null.
    SmartPtr<PDFFontResourceManager> findFont(const Core::String& key) const;

    // Writes the dictionary, then the images this stream uses that no earlier page wrote.
    void write(SmartPtr<PDFStream> out) override;
    void writeImages(SmartPtr<PDFStream> out);

private:
    static void addOnce(std::vector<Core::String>& keys, const Core::String& key);

    // Ordered by String's ordinal comparison, as the registries are.
    std::map<Core::String, SmartPtr<PDFFontResourceManager>> fonts_;
    std::vector<Core::String> images_;
    std::vector<Core::String> graphicsStates_;
    std::vector<Core::String> xObjects_;
    std::vector<Core::String> spotColors_;
    std::vector<Core::String> iccProfiles_;
    std::vector<Core::String> shadings_;
    std::vector<Core::String> patterns_;
    std::vector<Core::String> optionalContents_;
};

} // namespace Drawing::PDF
