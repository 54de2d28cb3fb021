#include "interactive/PDFSignature.h"

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"

namespace Drawing::PDF {

namespace {

// Field rectangles come in 96-dpi pixels; PDF space has 72 units an inch.
constexpr float pointsPerPixel = 0.75f;

} // namespace

PDFSignature::PDFSignature(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFSignatureMetadata> metadata,
                           SmartPtr<PDFSignatureContents> contents, std::int32_t page, Drawing::RectF rect)
    : PDFObject(trailer.get()), metadata_(std::move(metadata)), contents_(std::move(contents)), rect_(rect), page_(page)
{
    takeObjectNumber();
}

PDFSignature::~PDFSignature() = default;

void PDFSignature::write(SmartPtr<PDFStream> out)
{
    PDFTrailer& document = *trailer();
    PDFStream& stream = *out;
    const PDFSignatureMetadata& metadata = *metadata_;
    PDFSignatureContents& contents = *contents_;

    writeObjectHeader(stream);
    beginDictionary(stream);
    stream.write(std::string_view("/Type /Annot\n/Subtype /Widget\n"));
    const int pageIndex = page_ < 0 ? 0 : page_;
    if (page_ < 0) {
        stream.write(std::string_view("/Rect [0.000 0.000 0.000 0.000]\n"));
    } else {
        const float height = document.getPageSize(page_).height;
        const float s = pointsPerPixel;
        stream.writeFormatted("/Rect [{0} {1} {2} {3}]\n", rect_.x * s, height - rect_.y * s, (rect_.x + rect_.width) * s,
                              height - (rect_.y + rect_.height) * s);
    }
    // An invisible field in a document without pages has no page to name.
    if (const int pageNumber = document.getPageObjectNumber(pageIndex))
        stream.writeFormatted("/P {0} 0 R\n", pageNumber);
    stream.write(std::string_view("/T "));
    writeLiteralString(out, metadata.getFieldName().empty() ? Core::String(u"Signature") : metadata.getFieldName());
    stream.write(std::string_view("\n/FT /Sig\n"));
    stream.writeFormatted("/V {0} 0 R\n", contents.getObjectNumber());
    endDictionary(stream);
    writeObjectFooter(stream);
    // ISO 32000-1, 12.7.4.5: all fields share one signature value, so the dictionary is written once,
    // right after the first field.
    contents.write(out);
}

} // namespace Drawing::PDF
