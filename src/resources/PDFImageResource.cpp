#include "resources/PDFImageResource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "document/PDFOutputIntent.h"
#include "document/PDFStream.h"
#include "document/PDFStreamObject.h"
#include "document/PDFTrailer.h"
#include "document/PdfEncryption.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/core/Log.h"
#include "drawpdf/drawing/CIERGBColorSpace.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/IndexedColorSpace.h"
#include "platform/codec/ByteArrayZipper.h"
#include "platform/codec/IccProfile.h"
#include "platform/codec/JPEGImage.h"
#include "platform/core/Format.h"
#include "resources/CIERGBColorSpaceObj.h"
#include "resources/PDFAlphaResource.h"
#include "resources/PDFICCColorProfileResource.h"

namespace Drawing::PDF {

namespace {

using Drawing::ColorSpaceType;

[[noreturn]] void refuse(const char16_t* reason, int line)
{
    throwAtCodeLocation(Core::InvalidArgumentException(reason), "PDFImageResource", line);
}

void warn(int messageNumber)
{
    Core::Log::warning(Core::String::formatS(messageNumber));
}

bool isDepth(int bits) noexcept
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

bool isUnit(double value) noexcept
{
    return std::isfinite(value) && value >= 0.0 && value <= 1.0;
}

// A palette component (0 to 1) as a byte, truncated toward zero.
std::uint8_t paletteByte(double unit) noexcept
{
    return static_cast<std::uint8_t>(std::clamp(unit, 0.0, 1.0) * 255.0);
}

bool isFinite(const std::array<float, 3>& values) noexcept
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// ISO 32000-1, 8.6.5.3: the white point has Y = 1 and positive X and Z, the black point is not
// negative, the gammas are positive.
void checkCalibration(const Drawing::CIERGBColorSpace& space)
{
    const auto& white = space.getWhitePoint();
    const auto& black = space.getBlackPoint();
    const auto& gamma = space.getGamma();
    const auto& matrix = space.getMatrix();
    const bool finite = isFinite(white) && isFinite(black) && isFinite(gamma) &&
                        std::all_of(matrix.begin(), matrix.end(), [](float v) { return std::isfinite(v); });
    if (!finite || white[0] <= 0.0f || white[1] != 1.0f || white[2] <= 0.0f ||
        std::any_of(black.begin(), black.end(), [](float v) { return v < 0.0f; }) ||
        std::any_of(gamma.begin(), gamma.end(), [](float v) { return v <= 0.0f; }))
        refuse(u"a calibrated RGB space needs a white point with Y = 1, a black point of no negative values and "
               u"positive gammas",
               __LINE__);
}

bool sameCalibration(const Drawing::CIERGBColorSpace* a, const Drawing::CIERGBColorSpace* b) noexcept
{
    if (!a || !b)
        return a == b;
    return a->getWhitePoint() == b->getWhitePoint() && a->getBlackPoint() == b->getBlackPoint() &&
           a->getGamma() == b->getGamma() && a->getMatrix() == b->getMatrix();
}

// The profile of an ICC-based image must be of a gray, RGB or CMYK data space with the image's
// component count, so that /N, /Alternate and a /Decode of [0 1 ...] all describe it.
void checkProfile(const Drawing::ICCColorSpace& profile, bool validate)
{
    const int components = profile.getComponentCount();
    const Drawing::ColorSpaceSignature signature = profile.getSignature();
    const bool matches = (components == 1 && signature == Drawing::ColorSpaceSignature::Gray) ||
                         (components == 3 && signature == Drawing::ColorSpaceSignature::RGB) ||
                         (components == 4 && signature == Drawing::ColorSpaceSignature::CMYK);
    if (!matches)
        refuse(u"an image's ICC profile must be a gray, RGB or CMYK profile", __LINE__);
    // The library's own images checked their profile when they were made; a host's image class may not.
    if (validate)
        Drawing::Codec::IccProfile::validate(profile);
}

enum class PaletteKind { RGB, Gray, CMYK, ICC };

PaletteKind paletteKindOf(const Drawing::Color& color)
{
    if (dynamic_cast<const Drawing::RGBColor*>(&color))
        return PaletteKind::RGB;
    if (dynamic_cast<const Drawing::GrayScaleColor*>(&color))
        return PaletteKind::Gray;
    if (dynamic_cast<const Drawing::CMYKColor*>(&color))
        return PaletteKind::CMYK;
    if (dynamic_cast<const Drawing::ICCColor*>(&color))
        return PaletteKind::ICC;
    refuse(u"a palette colour is of a kind images cannot use (RGB, gray, CMYK and ICC colours can be used)", __LINE__);
}

// Every entry is written in the layout of the first one, so all must be of its kind, calibration and
// profile, with components the palette bytes can hold.
void checkPalette(const Drawing::IndexedColorSpace& space, bool validate)
{
    const auto& palette = space.getPalette();
    if (palette.empty())
        refuse(u"the palette of an indexed image is empty", __LINE__);
    if (palette.size() > 256)
        refuse(u"the palette of an indexed image holds more than 256 colours", __LINE__);
    if (std::any_of(palette.begin(), palette.end(), [](const SmartPtr<Drawing::Color>& c) { return !c; }))
        refuse(u"the palette of an indexed image holds a null colour", __LINE__);
    const Drawing::Color& first = *palette.front();
    const PaletteKind kind = paletteKindOf(first);
    for (const SmartPtr<Drawing::Color>& entry : palette) {
        if (paletteKindOf(*entry) != kind)
            refuse(u"the palette of an indexed image mixes colours of different kinds", __LINE__);
        switch (kind) {
        case PaletteKind::RGB:
            if (!sameCalibration(static_cast<const Drawing::RGBColor&>(*entry).getCalibration().get(),
                                 static_cast<const Drawing::RGBColor&>(first).getCalibration().get()))
                refuse(u"the palette of an indexed image mixes RGB colours of different calibrations", __LINE__);
            break;
        case PaletteKind::Gray:
            break;
        case PaletteKind::CMYK: {
            const auto& cmyk = static_cast<const Drawing::CMYKColor&>(*entry);
            if (!isUnit(cmyk.getC()) || !isUnit(cmyk.getM()) || !isUnit(cmyk.getY()) || !isUnit(cmyk.getK()))
                refuse(u"a CMYK palette colour needs components from 0 to 1", __LINE__);
            break;
        }
        case PaletteKind::ICC: {
            const auto& icc = static_cast<const Drawing::ICCColor&>(*entry);
            const auto& profile = static_cast<const Drawing::ICCColor&>(first).getICCColorSpace();
            if (!icc.getICCColorSpace() || !profile || !(icc.getICCColorSpace()->getHashKey() == profile->getHashKey()))
                refuse(u"the palette of an indexed image mixes ICC colours of different profiles", __LINE__);
            if (icc.getColorCount() != profile->getComponentCount())
                refuse(u"an ICC palette colour has a component count other than its profile's", __LINE__);
            for (const float component : icc.getColors()) {
                if (!isUnit(component))
                    refuse(u"an ICC palette colour needs components from 0 to 1", __LINE__);
            }
            break;
        }
        }
    }
    if (kind == PaletteKind::RGB) {
        if (const auto& calibration = static_cast<const Drawing::RGBColor&>(first).getCalibration())
            checkCalibration(*calibration);
    } else if (kind == PaletteKind::ICC) {
        checkProfile(*static_cast<const Drawing::ICCColor&>(first).getICCColorSpace(), validate);
    }
}

// Refuses what the writer cannot represent, before anything is numbered. The library's images were
// checked when they were made; an image class of the host answers the queries itself.
void checkImage(const Drawing::Image& image, const Drawing::ImageSize& size, const Drawing::ColorSpace* space, int bits)
{
    const bool hostImage = typeid(image) != typeid(Drawing::Image);
    if (size.width < 1 || size.height < 1 || size.width > Drawing::Bitmap::maxDimension ||
        size.height > Drawing::Bitmap::maxDimension)
        refuse(u"an image's width and height are 1 to 1048576 pixels", __LINE__);
    if (!space)
        refuse(u"an image needs a colour space", __LINE__);
    switch (space->getType()) {
    case ColorSpaceType::CMYK:
    case ColorSpaceType::Gray:
        break;
    case ColorSpaceType::RGB:
        if (const auto* calibrated = dynamic_cast<const Drawing::CIERGBColorSpace*>(space))
            checkCalibration(*calibrated);
        break;
    case ColorSpaceType::OneBitGray:
        if (bits != 1)
            refuse(u"a one-bit gray image has 1 bit per component", __LINE__);
        break;
    case ColorSpaceType::Indexed:
        if (bits > 8)
            refuse(u"an indexed image has 1, 2, 4 or 8 bits per index", __LINE__);
        checkPalette(static_cast<const Drawing::IndexedColorSpace&>(*space), hostImage);
        break;
    case ColorSpaceType::ICCBased:
        checkProfile(static_cast<const Drawing::ICCColorSpace&>(*space), hostImage);
        break;
    default:
        refuse(u"the image's colour space is not supported (gray, RGB, CMYK, indexed and ICC-based are)", __LINE__);
    }
    if (!isDepth(bits))
        refuse(u"an image has 1, 2, 4, 8 or 16 bits per component", __LINE__);
    if (Drawing::Bitmap::dataSize(size.width, size.height, space->getComponentCount(), bits) >
        Drawing::Bitmap::maxDataSize)
        refuse(u"the image is too large", __LINE__);
}

bool isCMYKPalette(const Drawing::ColorSpace& space)
{
    if (space.getType() != ColorSpaceType::Indexed)
        return false;
    const auto& palette = static_cast<const Drawing::IndexedColorSpace&>(space).getPalette();
    return !palette.empty() && dynamic_cast<const Drawing::CMYKColor*>(palette.front().get()) != nullptr;
}

// The JPEG encoder takes 8-bit gray, RGB and CMYK samples; images use it for RGB and CMYK only.
bool isJpegEncodable(ColorSpaceType type, int bitsPerComponent)
{
    return bitsPerComponent == 8 && (type == ColorSpaceType::RGB || type == ColorSpaceType::CMYK);
}

bool isJpegEncodable(const Drawing::Bitmap& bitmap)
{
    return isJpegEncodable(bitmap.getColorSpace()->getType(), bitmap.getBitsPerComponent());
}

SmartPtr<Drawing::Bitmap> bitmapOf(const SmartPtr<Drawing::Image>& image)
{
    const Drawing::Image& picture = *image;
    return Drawing::Bitmap::fromImage(picture, PDFImageResource::readPixelData(image));
}

// The ICC profile an image's samples or palette are in, if any.
const Drawing::ICCColorSpace* profileOf(const Drawing::ColorSpace& space)
{
    if (space.getType() == ColorSpaceType::ICCBased)
        return &static_cast<const Drawing::ICCColorSpace&>(space);
    if (space.getType() == ColorSpaceType::Indexed) {
        const auto& palette = static_cast<const Drawing::IndexedColorSpace&>(space).getPalette();
        if (!palette.empty())
            if (const auto* icc = dynamic_cast<const Drawing::ICCColor*>(palette.front().get()))
                return icc->getICCColorSpace().get();
    }
    return nullptr;
}

// The image's colours converted from their ICC profile to the target's (an RGB profile): an ICC palette
// becomes an RGB palette over the same indices, ICC samples become 8-bit device RGB.
SmartPtr<Drawing::Bitmap> convertToProfile(const SmartPtr<Drawing::Bitmap>& bitmap, const Drawing::ICCColorSpace& source,
                                           const Drawing::ICCColorSpace& target)
{
    const Drawing::Bitmap& from = *bitmap;
    if (from.getColorSpace()->getType() == ColorSpaceType::Indexed) {
        std::vector<SmartPtr<Drawing::Color>> palette;
        for (const SmartPtr<Drawing::Color>& entry : static_cast<const Drawing::IndexedColorSpace&>(*from.getColorSpace()).getPalette()) {
            const auto& icc = static_cast<const Drawing::ICCColor&>(*entry);
            const std::vector<float> rgb = Drawing::Codec::IccProfile::convertColor(source, target, icc.getColors());
            palette.push_back(Drawing::Color::fromRGB(paletteByte(rgb[0]), paletteByte(rgb[1]), paletteByte(rgb[2])));
        }
        return makeSmart<Drawing::Bitmap>(from.getWidth(), from.getHeight(), 1,
                                          makeSmart<Drawing::IndexedColorSpace>(std::move(palette)), from.getData(),
                                          from.getBitsPerComponent(), from.isInverted());
    }
    // One byte a sample, inversion undone, for the colour engine.
    const SmartPtr<Drawing::Bitmap> wide = Drawing::BitmapConversionAlgorithms::reduceToEightBits(bitmap);
    const int bits = wide->getBitsPerComponent();
    const auto width = static_cast<std::size_t>(from.getWidth()) * static_cast<std::size_t>(from.getComponentCount());
    const auto height = static_cast<std::size_t>(from.getHeight());
    const auto rowSize = static_cast<std::size_t>(wide->getRowSize());
    const std::uint8_t* in = wide->getData().data();
    const int highest = (1 << bits) - 1;
    Core::ByteArray samples(width * height);
    std::uint8_t* out = samples.data();
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = in + y * rowSize;
        for (std::size_t x = 0; x < width; ++x) {
            int value = 0;
            if (bits == 8) {
                value = row[x];
            } else {
                const std::size_t bit = x * static_cast<std::size_t>(bits);
                value = ((row[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & highest) * 255 / highest;
            }
            *out++ = static_cast<std::uint8_t>(from.isInverted() ? 255 - value : value);
        }
    }
    return makeSmart<Drawing::Bitmap>(from.getWidth(), from.getHeight(), 3, Drawing::ColorSpace::getDeviceRGB(),
                                      Drawing::Codec::IccProfile::convertSamples(source, target, samples.data(),
                                                                                 samples.size() / static_cast<std::size_t>(from.getComponentCount())),
                                      8, false);
}

} // namespace

Core::String PDFImageResource::makeKey(const Core::String& hashKey, std::int32_t variant)
{
    return formatPattern("{0}|{1}", hashKey, variant);
}

PDFImageResource::PDFImageResource(PDFTrailer* trailer, const SmartPtr<Drawing::Image>& image, std::int32_t variant)
    : PDFResource(trailer), variant_(variant)
{
    const Drawing::Image& picture = *image;
    const PDFTrailer& document = *trailer;
    const Drawing::ImageSize size = picture.getSize();
    const SmartPtr<Drawing::ColorSpace> space = picture.getColorSpace();
    checkImage(picture, size, space.get(), picture.getBitsPerComponent());
    key_ = makeKey(picture.getHashKey(), variant);
    width_ = size.width;
    height_ = size.height;

    // Conversions take the bits per component and the inversion from the bitmap they produce.
    const ColorSpaceType type = space->getType();
    grayscale_ = document.isGrayscaleImages();
    const Drawing::ICCColorSpace* profile = profileOf(*space);
    const SmartPtr<Drawing::ICCColorSpace> target =
        profile ? PDFOutputIntent::conversionTarget(document, *profile) : SmartPtr<Drawing::ICCColorSpace>();
    if (grayscale_) {
        hold(Drawing::BitmapConversionAlgorithms::convertToGrayscale(bitmapOf(image), Drawing::BPPDepth::EightBit));
    } else if (target) {
        hold(convertToProfile(bitmapOf(image), *profile, *target));
        PDFOutputIntent::warnConverted(document, *profile);
    } else if (canKeepSourceJpeg(image)) {
        // The file itself is embedded, so its pixels are never decoded.
        source_ = image;
        compression_ = ImageCompression::SourceJpeg;
        colorSpace_ = space;
        bitsPerComponent_ = picture.getBitsPerComponent();
        inverted_ = picture.isInverted();
    } else if (document.isPDFA() && (type == ColorSpaceType::CMYK || isCMYKPalette(*space))) {
        // This library's PDF/A files carry an RGB output intent, which device CMYK may not be used under.
        hold(Drawing::BitmapConversionAlgorithms::convertToRGB(bitmapOf(image)));
        warn(24010);
    } else if (document.isPDFX() &&
               (type == ColorSpaceType::RGB || type == ColorSpaceType::Indexed || type == ColorSpaceType::ICCBased)) {
        // PDF/X-1a (ISO 15930-4) allows device gray and CMYK, not RGB or ICC-based colour.
        hold(Drawing::BitmapConversionAlgorithms::convertToCMYK(bitmapOf(image)));
        warn(24013);
    } else if (picture.getBitsPerComponent() <= 8 && !(document.isJpegImageCompression() && isJpegEncodable(type, picture.getBitsPerComponent()))
               && picture.getPixelData().size() >= picture.getPixelDataSize()) {
        // Samples embedded as they are deflate straight from the picture: no copy of them is held.
        source_ = image;
        compression_ = ImageCompression::Flate;
        colorSpace_ = space;
        bitsPerComponent_ = picture.getBitsPerComponent();
        inverted_ = picture.isInverted();
    } else {
        hold(bitmapOf(image));
    }
    if (colorSpace_->getType() == ColorSpaceType::Indexed)
        palette_ = static_cast<const Drawing::IndexedColorSpace&>(*colorSpace_).getPalette();

    if (compression_ == ImageCompression::None)
        compression_ = document.isJpegImageCompression() && isJpegEncodable(*bitmap_) ? ImageCompression::JpegEncoded
                                                                                      : ImageCompression::Flate;
    Core::Log::trace(formatPattern(compression_ == ImageCompression::Flate
                                       ? "Flate compression has been set for image with hash-key {0}."
                                       : "JPEG compression has been set for image with hash-key {0}.",
                                   picture.getHashKey()));

    // Numbered only now, so that a refused picture leaves no number without an object; the soft mask
    // follows with the next number.
    takeObjectNumber();
    if (picture.hasAlpha()) {
        if (document.isPDFA() || document.isPDFX())
            warn(24016);
        else
            softMask_ = makeSmart<PDFAlphaResource>(trailer, image);
    }
}

PDFImageResource::PDFImageResource(PDFTrailer* trailer, SmartPtr<Drawing::Bitmap> bitmap, ImageCompression compression)
    : PDFResource(trailer), grayscale_(trailer->isGrayscaleImages()), compression_(compression)
{
    width_ = bitmap->getWidth();
    height_ = bitmap->getHeight();
    hold(std::move(bitmap));
}

PDFImageResource::~PDFImageResource() = default;

void PDFImageResource::hold(SmartPtr<Drawing::Bitmap> bitmap)
{
    // Files are written as PDF 1.4 (1.3 under PDF/X), and 16 bits per component came with PDF 1.5
    // (ISO 32000-1, 8.9.5.1).
    bitmap = Drawing::BitmapConversionAlgorithms::reduceToEightBits(bitmap);
    colorSpace_ = bitmap->getColorSpace();
    bitsPerComponent_ = bitmap->getBitsPerComponent();
    inverted_ = bitmap->isInverted();
    bitmap_ = std::move(bitmap);
}

Core::ByteArray PDFImageResource::exactBytes(const Core::ByteArray& given, std::uint64_t required)
{
    const auto size = static_cast<std::size_t>(required);
    if (given.size() >= size)
        return Core::ByteArray(given.data(), size);
    Core::ByteArray bytes(size);
    if (!given.empty())
        std::memcpy(bytes.data(), given.data(), given.size());
    warn(24024);
    return bytes;
}

Core::ByteArray PDFImageResource::readPixelData(const SmartPtr<Drawing::Image>& image)
{
    const Drawing::Image& picture = *image;
    const Drawing::ImageSize size = picture.getSize();
    const SmartPtr<Drawing::ColorSpace> space = picture.getColorSpace();
    // Rows are byte-aligned, so bytes are counted per row, in 64 bits.
    const std::uint64_t required =
        Drawing::Bitmap::dataSize(size.width, size.height, space->getComponentCount(), picture.getBitsPerComponent());
    if (size.width < 1 || size.height < 1 || required > Drawing::Bitmap::maxDataSize)
        refuse(u"the image is too large", __LINE__);
    return exactBytes(picture.getPixelData(), required);
}

bool PDFImageResource::canKeepSourceJpeg(const SmartPtr<Drawing::Image>& image) const
{
    const Drawing::Image& picture = *image;
    if (picture.getFormat() != Drawing::ImageFormat::JPEG || !picture.hasSourceJpeg())
        return false;
    const ColorSpaceType type = picture.getColorSpace()->getType();
    const PDFTrailer& document = *trailer();
    if (document.isPDFA() && type == ColorSpaceType::CMYK)
        return false;
    if (document.isPDFX() && (type == ColorSpaceType::RGB || type == ColorSpaceType::ICCBased))
        return false;
    return true;
}

void PDFImageResource::writeDecode(PDFStream& out, int componentCount, std::string_view lineEnd)
{
    static constexpr std::string_view normal[] = {"", "[0 1]", "", "[0 1 0 1 0 1]", "[0 1 0 1 0 1 0 1]"};
    static constexpr std::string_view reversed[] = {"", "[1 0]", "", "[1 0 1 0 1 0]", "[1 0 1 0 1 0 1 0]"};
    out.write(std::string_view("/Decode "));
    out.write(inverted_ ? reversed[componentCount] : normal[componentCount]);
    out.write(lineEnd);
}

void PDFImageResource::writePalette(PDFStream& out)
{
    paletteStream_ = makeSmart<PDFStreamObject>(trailer(), makeSmart<PDFStream>(makeSmart<Core::IO::MemoryStream>()));
    const Drawing::Color& first = *palette_.front();
    const int highest = static_cast<int>(palette_.size()) - 1;
    const int paletteNumber = paletteStream_->getObjectNumber();
    Core::ByteArray bytes;
    switch (paletteKindOf(first)) {
    case PaletteKind::RGB: {
        bytes.reserve(3 * palette_.size());
        for (const SmartPtr<Drawing::Color>& entry : palette_) {
            const auto& rgb = static_cast<const Drawing::RGBColor&>(*entry);
            bytes.push_back(rgb.getR());
            bytes.push_back(rgb.getG());
            bytes.push_back(rgb.getB());
        }
        if (const auto& calibration = static_cast<const Drawing::RGBColor&>(first).getCalibration()) {
            calRGBSpace_ = makeSmart<CIERGBColorSpaceObj>(trailer(), calibration);
            out.writeFormatted("/ColorSpace [/Indexed {0} 0 R {1} {2} 0 R]\r", calRGBSpace_->getObjectNumber(), highest,
                               paletteNumber);
        } else {
            out.writeFormatted("/ColorSpace [/Indexed /DeviceRGB {0} {1} 0 R]\r", highest, paletteNumber);
        }
        break;
    }
    case PaletteKind::Gray:
        for (const SmartPtr<Drawing::Color>& entry : palette_)
            bytes.push_back(static_cast<const Drawing::GrayScaleColor&>(*entry).getG());
        out.writeFormatted("/ColorSpace [/Indexed /DeviceGray {0} {1} 0 R]\r", highest, paletteNumber);
        break;
    case PaletteKind::CMYK:
        bytes.reserve(4 * palette_.size());
        for (const SmartPtr<Drawing::Color>& entry : palette_) {
            const auto& cmyk = static_cast<const Drawing::CMYKColor&>(*entry);
            for (const double component : {cmyk.getC(), cmyk.getM(), cmyk.getY(), cmyk.getK()})
                bytes.push_back(paletteByte(component));
        }
        out.writeFormatted("/ColorSpace [/Indexed /DeviceCMYK {0} {1} 0 R]\r", highest, paletteNumber);
        break;
    case PaletteKind::ICC: {
        const auto& profile = static_cast<const Drawing::ICCColor&>(first).getICCColorSpace();
        for (const SmartPtr<Drawing::Color>& entry : palette_) {
            for (const float component : static_cast<const Drawing::ICCColor&>(*entry).getColors())
                bytes.push_back(paletteByte(component));
        }
        iccProfile_ = makeSmart<PDFICCColorProfileResource>(trailer(), profile);
        out.writeFormatted("/ColorSpace [/Indexed {0} 0 R {1} {2} 0 R]\r", iccProfile_->getObjectNumber(), highest,
                           paletteNumber);
        break;
    }
    }
    if (inverted_)
        out.writeFormatted("/Decode [{0} 0]\r", (1 << bitsPerComponent_) - 1);
    paletteStream_->appendData(bytes);
}

void PDFImageResource::writeColorSpace(PDFStream& out)
{
    if (grayscale_) {
        out.write(std::string_view("/ColorSpace /DeviceGray\r"));
        writeDecode(out, 1, "\r");
        return;
    }
    switch (colorSpace_->getType()) {
    case ColorSpaceType::CMYK:
        out.write(std::string_view("/ColorSpace /DeviceCMYK\n"));
        writeDecode(out, 4, "\n");
        return;
    case ColorSpaceType::RGB:
        if (SmartPtr<Drawing::CIERGBColorSpace> calibrated = colorSpace_.cast<Drawing::CIERGBColorSpace>()) {
            calRGBSpace_ = makeSmart<CIERGBColorSpaceObj>(trailer(), std::move(calibrated));
            out.writeFormatted("/ColorSpace {0} 0 R\n", calRGBSpace_->getObjectNumber());
            // The default /Decode fits; inverted samples still need theirs.
            if (inverted_)
                writeDecode(out, 3, "\n");
            return;
        }
        out.write(std::string_view("/ColorSpace /DeviceRGB\n"));
        writeDecode(out, 3, "\n");
        return;
    case ColorSpaceType::Gray:
    case ColorSpaceType::OneBitGray:
        out.write(std::string_view("/ColorSpace /DeviceGray\n"));
        writeDecode(out, 1, "\n");
        return;
    case ColorSpaceType::Indexed:
        writePalette(out);
        return;
    case ColorSpaceType::ICCBased: {
        SmartPtr<Drawing::ICCColorSpace> profile = colorSpace_.cast<Drawing::ICCColorSpace>();
        iccProfile_ = makeSmart<PDFICCColorProfileResource>(trailer(), profile);
        out.writeFormatted("/ColorSpace {0} 0 R \n", iccProfile_->getObjectNumber());
        // An Adobe CMYK JPEG stores its samples inverted whatever profile it carries.
        if (inverted_)
            writeDecode(out, profile->getComponentCount(), "\n");
        return;
    }
    default:
        throwAtCodeLocation(Core::UnreacheableCodeException(u"an image colour space the writer cannot write"),
                            "PDFImageResource", 488);
    }
}

void PDFImageResource::write(SmartPtr<PDFStream> out)
{
    if (written_)
        return;
    // The payload is made first, so a failing encoder leaves nothing half-written.
    Core::ByteArray encoded;
    const std::uint8_t* payload = nullptr;
    std::size_t length = 0;
    switch (compression_) {
    case ImageCompression::Flate: {
        if (bitmap_) {
            const Drawing::Bitmap& bitmap = *bitmap_;
            encoded = Core::ByteArrayZipper::compress(bitmap.getData().data(), static_cast<std::size_t>(bitmap.getDataSize()));
        } else {
            const Drawing::Image& picture = *source_;
            encoded = Core::ByteArrayZipper::compress(picture.getPixelData().data(), static_cast<std::size_t>(picture.getPixelDataSize()));
        }
        payload = encoded.data();
        length = encoded.size();
        break;
    }
    case ImageCompression::JpegEncoded:
        encoded = Drawing::JPEG::JPEGImage::compress(*bitmap_, -1);
        payload = encoded.data();
        length = encoded.size();
        break;
    case ImageCompression::SourceJpeg: {
        const Core::ByteArray& file = source_->getBytes();
        payload = file.data();
        length = file.size();
        break;
    }
    default:
        throwAtCodeLocation(Core::UnreacheableCodeException(u"an image without a compression"), "PDFImageResource",
                            __LINE__);
    }

    PDFStream& stream = *out;
    writeObjectHeader(stream);
    beginDictionary(stream);
    stream.write(std::string_view("/Type /XObject\r/Subtype /Image\r"));
    stream.writeFormatted("/Width {0}\r", width_);
    stream.writeFormatted("/Height {0}\r", height_);
    writeColorSpace(stream);
    stream.writeFormatted("/BitsPerComponent {0}\r", bitsPerComponent_);
    if (softMask_)
        stream.writeFormatted("/SMask {0} 0 R\n", softMask_->getObjectNumber());
    stream.writeFormatted("/Length {0}\n", length);
    stream.write(compression_ == ImageCompression::Flate ? std::string_view("/Filter [/FlateDecode]\n")
                                                         : std::string_view("/Filter [/DCTDecode]\n"));
    endDictionary(stream);
    stream.write(std::string_view("stream\r\n"));
    if (trailer()->isEncrypted())
        trailer()->getEncryption()->writeEncryptedBytes(out, payload, length, getObjectNumber());
    else
        stream.writeBytes(payload, length);
    stream.write(std::string_view("\r\nendstream\n"));
    writeObjectFooter(stream);

    if (paletteStream_)
        paletteStream_->write(out);
    if (calRGBSpace_)
        calRGBSpace_->write(out);
    if (iccProfile_)
        iccProfile_->write(out);
    if (softMask_)
        softMask_->write(out);

    // The samples are needed no longer: a large picture is held only until its first page is written.
    written_ = true;
    bitmap_ = nullptr;
    source_ = nullptr;
    softMask_ = nullptr;
}

} // namespace Drawing::PDF
