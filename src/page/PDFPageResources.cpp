#include "page/PDFPageResources.h"

#include <algorithm>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "resources/PDFFontResource.h"

namespace Drawing::PDF {

PDFPageResources::PDFPageResources(PDFTrailer* trailer) : PDFObject(trailer)
{
    takeObjectNumber();
}

PDFPageResources::~PDFPageResources() = default;

void PDFPageResources::addOnce(std::vector<Core::String>& keys, const Core::String& key)
{
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(key);
}

SmartPtr<PDFFontResourceManager> PDFPageResources::findFont(const Core::String& key) const
{
    const auto found = fonts_.find(key);
    return found != fonts_.end() ? found->second : SmartPtr<PDFFontResourceManager>();
}

void PDFPageResources::write(SmartPtr<PDFStream> out)
{
    const PDFTrailer& document = *trailer();
    writeObjectHeader(*out);
    beginDictionary(*out);
    out->write(std::string_view("/ProcSet [/PDF /ImageC /Text]\n"));
    // A font whose texts drew nothing has no resource to list.
    const bool anyFont = std::any_of(fonts_.begin(), fonts_.end(),
                                     [](const auto& entry) { return !entry.second->getResources().empty(); });
    if (anyFont) {
        out->write(std::string_view("/Font\n"));
        beginDictionary(*out);
        for (const auto& [key, manager] : fonts_)
            for (const SmartPtr<PDFFontResource>& font : manager->getResources())
                out->writeFormatted("/{0} {1} 0 R\n", font->getName(), font->getObjectNumber());
        endDictionary(*out);
    }
    if (!images_.empty() || !xObjects_.empty()) {
        out->write(std::string_view("/XObject"));
        beginDictionary(*out);
        for (const Core::String& key : images_)
            out->writeFormatted("/{0} {1} 0 R\n", document.getImageName(key), document.getImageObjectNumber(key));
        for (const Core::String& key : xObjects_)
            out->writeFormatted("/{0} {1} 0 R\n", document.getXObject(key)->getName(), document.getXObjectObjectNumber(key));
        endDictionary(*out);
    }
    if (!graphicsStates_.empty()) {
        out->write(std::string_view("/ExtGState "));
        beginDictionary(*out);
        for (const Core::String& key : graphicsStates_)
            out->writeFormatted("/{0} {1} 0 R\n", document.getGraphicsStateName(key), document.getGraphicsStateObjectNumber(key));
        endDictionary(*out);
    }
    if (!spotColors_.empty() || !iccProfiles_.empty()) {
        out->write(std::string_view("/ColorSpace"));
        beginDictionary(*out);
        for (const Core::String& key : spotColors_)
            out->writeFormatted("/{0} {1} 0 R\n", document.getSpotColorName(key), document.getSpotColorObjectNumber(key));
        for (const Core::String& key : iccProfiles_)
            out->writeFormatted("/{0} {1} 0 R\n", document.getICCProfileName(key), document.getICCProfileObjectNumber(key));
        endDictionary(*out);
    }
    if (!shadings_.empty()) {
        out->write(std::string_view("/Shading "));
        beginDictionary(*out);
        for (const Core::String& key : shadings_)
            out->writeFormatted("/{0} {1} 0 R\r", document.getGradientName(key), document.getGradientObjectNumber(key));
        endDictionary(*out);
    }
    if (!patterns_.empty()) {
        out->write(std::string_view("/Pattern "));
        beginDictionary(*out);
        for (const Core::String& key : patterns_)
            out->writeFormatted("/{0} {1} 0 R\r", document.getPatternName(key), document.getPatternObjectNumber(key));
        endDictionary(*out);
    }
    if (!optionalContents_.empty()) {
        out->write(std::string_view("/Properties\n"));
        beginDictionary(*out);
        for (const Core::String& layer : optionalContents_)
            out->writeFormatted("/{0} {1} 0 R \n", document.getOptionalContentName(layer), document.getOptionalContentObjectNumber(layer));
        endDictionary(*out);
    }
    endDictionary(*out);
    writeObjectFooter(*out);
    writeImages(out);
}

void PDFPageResources::writeImages(SmartPtr<PDFStream> out)
{
    for (const Core::String& key : images_)
        trailer()->getImage(key)->write(out);
}

} // namespace Drawing::PDF
