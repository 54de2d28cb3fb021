#include "interactive/PDFMediaAnnotation.h"

#include "document/PDFStream.h"
#include "document/PDFStreamMediaObject.h"
#include "drawpdf/core/Exception.h"
#include "interactive/PDF3DAnnotation.h"
#include "interactive/PDFRichMediaContent.h"
#include "interactive/PDFRichMediaSettings.h"
#include "page/PDFXObject.h"
#include "platform/core/Format.h"

namespace Drawing::PDF {

PDFMediaAnnotation::PDFMediaAnnotation(PDFTrailer* trailer, SmartPtr<Drawing::MediaObject> media, float x, float y,
                                       float width, float height, const Drawing::Matrix& transform)
    : PDFObject(trailer), media_(std::move(media)), box_(x, y, width, height), transform_(transform)
{
    PDF3DAnnotation::checkPlacement(*trailer, u"drawMediaObject", media_->getPreviewImage(), box_, transform_, "PDFMediaAnnotation", __LINE__);
    activationCondition(media_->getAutoPlay());
    takeObjectNumber();
}

PDFMediaAnnotation::~PDFMediaAnnotation() = default;

std::string_view PDFMediaAnnotation::activationCondition(Drawing::MediaPlayOption option)
{
    switch (option) {
    case Drawing::MediaPlayOption::ExplicitActivation:
        return "XA";
    case Drawing::MediaPlayOption::PageVisible:
        return "PV";
    case Drawing::MediaPlayOption::PageOpened:
        return "PO";
    }
    throwAtCodeLocation(Core::UnreacheableCodeException(u"unknown media play option"), "PDFMediaAnnotation", 127);
}

void PDFMediaAnnotation::write(SmartPtr<PDFStream> out)
{
    const Drawing::MediaObject& media = *media_;
    const SmartPtr<Drawing::Image> preview = media.getPreviewImage();
    if (!preview)
        Core::throwNullPointer();
    // Asked before the first byte, so that a bad option leaves no half-written object.
    const std::string_view condition = activationCondition(media.getAutoPlay());
    PDFStream& file = *out;

    writeObjectHeader(file);
    beginDictionary(file);
    // The subtype comes last, on the line that closes the dictionary.
    file.write(std::string_view("/Type/Annot\n"));
    PDF3DAnnotation::writeRect(file, box_, transform_);

    // One name labels the asset in the content's name tree and names the embedded file.
    const Core::String assetName = formatPattern("movie{0}", getObjectNumber());
    const Core::ByteArray& movie = media.getBytes();
    const SmartPtr<PDFStream> data = makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>(movie.size()));
    const SmartPtr<PDFStreamMediaObject> stream = makeSmart<PDFStreamMediaObject>(trailer(), data, assetName);
    stream->appendData(movie);

    const SmartPtr<PDFXObject> appearance = PDF3DAnnotation::createAppearance(trailer(), preview, box_.width, box_.height);
    file.write(std::string_view("/AP\n"));
    beginDictionary(file);
    file.writeFormatted("/N {0} 0 R\n", appearance->getObjectNumber());
    endDictionary(file);

    const int asset = stream->getFileSpecification()->getObjectNumber();
    const SmartPtr<PDFRichMediaContent> content = makeSmart<PDFRichMediaContent>(trailer(), asset, assetName);
    const SmartPtr<PDFRichMediaSettings> configuration = makeSmart<PDFRichMediaSettings>(trailer(), media_, asset);
    file.writeFormatted("/RichMediaContent {0} 0 R\n", content->getObjectNumber());
    file.writeFormatted("/RichMediaSettings <</Activation<</Condition/{0}/Configuration {1} 0 R"
                        "/Type/RichMediaActivation>>>>/Subtype/RichMedia>>\n",
                        condition, configuration->getObjectNumber());
    writeObjectFooter(file);

    content->write(out);
    configuration->write(out);
    stream->write(out);
    appearance->write(out);
}

} // namespace Drawing::PDF
