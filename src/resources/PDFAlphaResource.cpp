#include "resources/PDFAlphaResource.h"

#include "document/PDFTrailer.h"
#include "drawpdf/core/Exception.h"

namespace Drawing::PDF {

namespace {

[[noreturn]] void refuse(const char16_t* reason, int line)
{
    throwAtCodeLocation(Core::InvalidArgumentException(reason), "PDFAlphaResource", line);
}

ImageCompression alphaCompression(const PDFTrailer& document, const Drawing::Image& image)
{
    // Decided by the image's own colour space, before any conversion of its colour samples.
    const Drawing::ColorSpaceType type = image.getColorSpace()->getType();
    const bool colour = type == Drawing::ColorSpaceType::RGB || type == Drawing::ColorSpaceType::CMYK;
    return document.isJpegImageCompression() && colour && image.getAlphaBitsPerComponent() == 8
               ? ImageCompression::JpegEncoded
               : ImageCompression::Flate;
}

} // namespace

PDFAlphaResource::PDFAlphaResource(PDFTrailer* trailer, const SmartPtr<Drawing::Image>& image)
    : PDFImageResource(trailer, readAlphaData(*image), alphaCompression(*trailer, *image))
{
    takeObjectNumber();
}

PDFAlphaResource::~PDFAlphaResource() = default;

SmartPtr<Drawing::Bitmap> PDFAlphaResource::readAlphaData(const Drawing::Image& image)
{
    const Drawing::ImageSize size = image.getAlphaSize();
    const int bits = image.getAlphaBitsPerComponent();
    if (size.width < 1 || size.height < 1 || size.width > Drawing::Bitmap::maxDimension ||
        size.height > Drawing::Bitmap::maxDimension)
        refuse(u"an alpha channel's width and height are 1 to 1048576 pixels", __LINE__);
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
        refuse(u"an alpha channel has 1, 2, 4, 8 or 16 bits per sample", __LINE__);
    // Rows are byte-aligned, so bytes are counted per row.
    const std::uint64_t required = Drawing::Bitmap::dataSize(size.width, size.height, 1, bits);
    if (required > Drawing::Bitmap::maxDataSize)
        refuse(u"the alpha channel is too large", __LINE__);
    return makeSmart<Drawing::Bitmap>(size.width, size.height, 1, Drawing::ColorSpace::getDeviceGray(),
                                      exactBytes(image.getAlphaData(), required), bits, image.isAlphaInverted());
}

} // namespace Drawing::PDF
