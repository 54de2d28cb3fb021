#include "interactive/AcroForm.h"

#include <algorithm>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "interactive/PDFFormResource.h"
#include "interactive/PDFRadioButtonParentResource.h"
#include "interactive/PDFSignature.h"
#include "resources/PDFFontResource.h"
#include "resources/PDFFontResourceManager.h"

namespace Drawing::PDF {

AcroForm::AcroForm(SmartPtr<PDFTrailer> trailer) : PDFObject(trailer.get())
{
    if (!trailer)
        Core::throwNullPointer();
    takeObjectNumber();
}

AcroForm::~AcroForm() = default;

void AcroForm::addFont(SmartPtr<Drawing::Font> font)
{
    const Core::String key = font->getHashKey();
    PDFTrailer& document = *trailer();
    if (!document.hasFont(key))
        document.addFont(makeSmart<PDFFontResourceManager>(&document, font));
    // A manager writes only the resources it made: make sure /DR has one to name.
    document.getFont(key)->getFontResource(Core::String());
    if (std::find(fontKeys_.begin(), fontKeys_.end(), key) == fontKeys_.end())
        fontKeys_.push_back(key);
}

void AcroForm::addForm(SmartPtr<PDFFormResource> form)
{
    if (!form)
        Core::throwNullPointer();
    forms_.push_back(std::move(form));
}

void AcroForm::write(SmartPtr<PDFStream> out)
{
    PDFStream& stream = *out;
    PDFTrailer& document = *trailer();
    writeObjectHeader(stream);
    beginDictionary(stream);
    stream.write(std::string_view("/DR\n"));
    beginDictionary(stream);
    stream.write(std::string_view("/Font\n"));
    beginDictionary(stream);
    for (const Core::String& key : fontKeys_) {
        for (const SmartPtr<PDFFontResource>& resource : document.getFont(key)->getResources())
            stream.writeFormatted("/{0} {1} 0 R\n", resource->getName(), resource->getObjectNumber());
    }
    endDictionary(stream);
    endDictionary(stream);
    stream.write(std::string_view("/Fields [ "));
    for (const SmartPtr<PDFFormResource>& form : forms_) {
        stream.writeFormatted("{0} 0 R ", form->getObjectNumber());
        // A radio group is a field of its own with no parent, so it is a root field too (ISO 32000-1,
        // 12.7.2): a reader that starts from /Fields finds the buttons' field only here.
        for (const auto& [name, group] : form->getRadioGroups())
            stream.writeFormatted("{0} 0 R ", group->getObjectNumber());
    }
    // The file tail's deferred list also holds objects that are no fields: only the signature widgets
    // are root fields.
    bool signatures = false;
    for (const SmartPtr<PDFObject>& deferred : document.getDeferredObjects()) {
        if (dynamic_cast<const PDFSignature*>(deferred.get())) {
            stream.writeFormatted("{0} 0 R ", deferred->getObjectNumber());
            signatures = true;
        }
    }
    stream.write(std::string_view(" ]\n"));
    // ISO 32000-1, 12.7.2: SignaturesExist and AppendOnly say something only of a signed document.
    if (signatures)
        stream.write(std::string_view("/SigFlags 3\n"));
    endDictionary(stream);
    writeObjectFooter(stream);
    for (const SmartPtr<PDFFormResource>& form : forms_)
        form->write(out);
}

} // namespace Drawing::PDF
