#include "drawpdf/drawing/Bitmap.h"

#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Image.h"
#include "drawpdf/drawing/IndexedColorSpace.h"

namespace Drawing {

namespace {

    [[noreturn]] void refuse(const char16_t* reason, int line)
    {
        throwAtCodeLocation(Core::InvalidArgumentException(reason), "Bitmap", line);
    }

    bool isDepth(int bits) noexcept
    {
        return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
    }

} // namespace

Bitmap::Bitmap(int width, int height, int componentCount, SmartPtr<ColorSpace> colorSpace, Core::ByteArray data,
    int bitsPerComponent, bool inverted)
    : width_(width)
    , height_(height)
    , componentCount_(componentCount)
    , bitsPerComponent_(bitsPerComponent)
    , inverted_(inverted)
    , colorSpace_(std::move(colorSpace))
    , data_(std::move(data))
{
    if (width_ < 1 || height_ < 1 || width_ > maxDimension || height_ > maxDimension)
        refuse(u"a bitmap's width and height are 1 to 1048576 pixels", __LINE__);
    if (!colorSpace_)
        refuse(u"a bitmap needs a colour space", __LINE__);
    const ColorSpaceType type = colorSpace_->getType();
    if (type == ColorSpaceType::None || type == ColorSpaceType::Separation)
        refuse(u"a bitmap's colour space is gray, RGB, CMYK, indexed or ICC-based", __LINE__);
    if (componentCount_ != colorSpace_->getComponentCount())
        refuse(u"a bitmap's component count differs from its colour space's", __LINE__);
    if (!isDepth(bitsPerComponent_) || (type == ColorSpaceType::OneBitGray && bitsPerComponent_ != 1) ||
        (type == ColorSpaceType::Indexed && bitsPerComponent_ > 8))
        refuse(u"a bitmap's bits per component do not suit its colour space", __LINE__);
    const std::uint64_t size = getDataSize();
    if (size > maxDataSize)
        refuse(u"the bitmap is too large", __LINE__);
    if (data_.size() < size)
        refuse(u"the bitmap's data are shorter than its size needs", __LINE__);
}

Bitmap::~Bitmap() = default;

SmartPtr<Bitmap> Bitmap::fromImage(const Image& image, Core::ByteArray data)
{
    const ImageSize size = image.getSize();
    SmartPtr<ColorSpace> space = image.getColorSpace();
    const int components = space->getComponentCount();
    return makeSmart<Bitmap>(size.width, size.height, components, std::move(space), std::move(data),
        image.getBitsPerComponent(), image.isInverted());
}

} // namespace Drawing
