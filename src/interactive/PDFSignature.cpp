#include "interactive/PDFSignature.h"

#include <algorithm>

#include "document/PDFStream.h"
#include "document/PDFTrailer.h"
#include "drawpdf/drawing/Font.h"
#include "drawpdf/drawing/Matrix.h"
#include "drawpdf/drawing/SolidColorBrush.h"
#include "page/PDFXObject.h"
#include "platform/core/Format.h"

namespace Drawing::PDF {

namespace {

// Field rectangles come in 96-dpi pixels; PDF space has 72 units an inch.
constexpr float pointsPerPixel = 0.75f;

// The look's text: at most this size, two lines to the field's height, and narrowed to its width.
constexpr float largestTextSize = 12.0f;
constexpr float margin = 2.0f;

} // namespace

PDFSignature::PDFSignature(SmartPtr<PDFTrailer> trailer, SmartPtr<PDFSignatureMetadata> metadata,
                           SmartPtr<PDFSignatureContents> contents, std::int32_t page, Drawing::RectF rect)
    : PDFObject(trailer.get()), metadata_(std::move(metadata)), contents_(std::move(contents)), rect_(rect), page_(page)
{
    takeObjectNumber();
    if (!contents_)
        return;
    contents_->numberForField();
    // ISO 19005-1, 6.5.3 wants an appearance for every widget; an invisible field's is empty.
    if (page_ < 0)
        drawAppearance(0.0f, 0.0f);
    else
        drawAppearance(rect_.width * pointsPerPixel, rect_.height * pointsPerPixel);
}

PDFSignature::~PDFSignature() = default;

void PDFSignature::drawAppearance(float width, float height)
{
    const bool visible = width >= 1.0f && height >= 1.0f;
    appearance_ = makeSmart<PDFXObject>(trailer(), visible ? width : 0.0f, visible ? height : 0.0f, 0);
    appearance_->place();
    if (!visible)
        return;
    // The signer's name and the signing time, the look a reader shows until it validates the signature.
    const PDFSignatureMetadata& metadata = *metadata_;
    const TimeStamp& time = *metadata.getTime();
    const Core::String lines[] = {
        metadata.getName().empty() ? Core::String(u"Digitally signed")
                                   : Core::String(u"Digitally signed by ").append(metadata.getName()),
        formatPattern("Date: {0:D04}-{1:D02}-{2:D02} {3:D02}:{4:D02} UTC", time.year, time.month, time.day, time.hour,
                      time.minute),
    };
    PDFXObject& look = *appearance_;
    float size = std::min(largestTextSize, height / 2.6f);
    look.setFont(makeSmart<Drawing::Font>(Core::String(u"Helvetica"), size));
    float widest = 0.0f;
    for (const Core::String& line : lines)
        widest = std::max(widest, look.measureString(line).width);
    if (widest > width - 2.0f * margin && widest > 0.0f) {
        size *= std::max(width - 2.0f * margin, 1.0f) / widest;
        look.setFont(makeSmart<Drawing::Font>(Core::String(u"Helvetica"), size));
    }
    // Drawn in the host's y-down space, as the page is.
    look.setTransform(Drawing::Matrix(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, height));
    look.setFill(makeSmart<Drawing::SolidColorBrush>(Drawing::Color::fromGray(0)));
    look.drawText(lines[0], 0, margin, 0.5f * height - 0.25f * size, 0.0f, false);
    look.drawText(lines[1], 0, margin, 0.5f * height + size, 0.0f, false);
}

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
    // Printed, as ISO 19005-1, 6.5.3 wants of every annotation.
    stream.write(std::string_view("/F 4\n"));
    stream.writeFormatted("/AP << /N {0} 0 R >>\n", appearance_->getObjectNumber());
    endDictionary(stream);
    writeObjectFooter(stream);
    appearance_->write(out);
    // ISO 32000-1, 12.7.4.5: all fields share one signature value, so the dictionary is written once,
    // right after the first field.
    contents.write(out);
}

} // namespace Drawing::PDF
