#include "drawpdf/drawing/Image.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <mutex>

#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Bitmap.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/IndexedColorSpace.h"
#include "platform/codec/IccProfile.h"
#include "platform/codec/JpegDecoder.h"
#include "platform/codec/PngDecoder.h"
#include "platform/core/RegularFile.h"
#include "platform/core/SHA256MessageDigest.h"

namespace Drawing {

struct ImageState {
    ImageFormat format = ImageFormat::Raw;
    int width = 1;
    int height = 1;
    int bitsPerComponent = 8;
    SmartPtr<ColorSpace> colorSpace;
    bool inverted = false;
    // A JPEG picture's file and the component count its decoding gives.
    Core::ByteArray source;
    int jpegComponents = 0;
    // Decoded on first use for a JPEG picture, under the mutex; set once, then only read.
    mutable std::mutex decodeMutex;
    mutable std::atomic<bool> pixelsLoaded{true};
    mutable Core::ByteArray pixels;
    Core::ByteArray alpha;
    int alphaBitsPerComponent = 8;
    bool alphaInverted = false;
    Core::String hashKey;
    // What the messages call the picture: its file, or where its bytes came from.
    Core::String sourceName;
};

namespace {

    [[noreturn]] void refuse(const char16_t* reason, int line)
    {
        throwAtCodeLocation(Core::InvalidArgumentException(reason), "Image", line);
    }

    std::atomic<std::uint64_t> maxPixelCount{Image::defaultMaxPixelCount};

    // Pixel memory is the one large allocation a file causes: when it cannot be had, the host gets the
    // library's exception rather than std::bad_alloc.
    template <class Decode>
    auto withPixelMemory(const Core::String& source, std::int64_t width, std::int64_t height, int line, Decode decode)
    {
        try {
            return decode();
        } catch (const std::bad_alloc&) {
            throwAtCodeLocation(Core::InvalidArgumentException(24078, {source, width, height}), "Image", line);
        }
    }

    // A file's declared size is checked against the host's limit and against what its data can hold
    // before any pixel memory is taken: a few bytes can declare gigabytes.
    void checkDeclaredSize(const Core::String& source, std::uint64_t width, std::uint64_t height, bool dataCanHold,
        std::size_t dataSize, int line)
    {
        const std::uint64_t limit = maxPixelCount.load(std::memory_order_relaxed);
        const Core::VariantArray size{source, static_cast<std::int64_t>(width), static_cast<std::int64_t>(height)};
        if (width * height > limit) {
            Core::VariantArray arguments = size;
            arguments.emplace_back(static_cast<std::int64_t>(std::min<std::uint64_t>(limit, INT64_MAX)));
            throwAtCodeLocation(Core::InvalidArgumentException(24070, std::move(arguments)), "Image", line);
        }
        if (!dataCanHold) {
            Core::VariantArray arguments = size;
            arguments.emplace_back(static_cast<std::int64_t>(dataSize));
            throwAtCodeLocation(Core::InvalidArgumentException(24071, std::move(arguments)), "Image", line);
        }
    }

    bool isDepth(int bits) noexcept
    {
        return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
    }

    enum class ColorKind { RGB, Gray, CMYK, ICC };

    ColorKind kindOf(const Color& color, int line)
    {
        if (dynamic_cast<const RGBColor*>(&color))
            return ColorKind::RGB;
        if (dynamic_cast<const GrayScaleColor*>(&color))
            return ColorKind::Gray;
        if (dynamic_cast<const CMYKColor*>(&color))
            return ColorKind::CMYK;
        if (dynamic_cast<const ICCColor*>(&color))
            return ColorKind::ICC;
        refuse(u"a palette colour is of a kind that images cannot use (RGB, gray, CMYK and ICC colours can be used)",
            line);
    }

    void checkPalette(const IndexedColorSpace& space)
    {
        const auto& palette = space.getPalette();
        if (palette.empty())
            refuse(u"the palette of an indexed image is empty", __LINE__);
        if (palette.size() > 256)
            refuse(u"the palette of an indexed image holds more than 256 colours", __LINE__);
        for (const auto& color : palette)
            if (!color)
                refuse(u"the palette of an indexed image holds a null colour", __LINE__);

        const ColorKind kind = kindOf(*palette.front(), __LINE__);
        for (const auto& color : palette)
            if (kindOf(*color, __LINE__) != kind)
                refuse(u"the palette of an indexed image mixes colours of different kinds", __LINE__);
        if (kind != ColorKind::ICC)
            return;

        // Every entry is written in the first one's profile, so they must share it.
        const auto& profile = static_cast<const ICCColor&>(*palette.front()).getICCColorSpace();
        if (!profile)
            refuse(u"an ICC palette colour has no colour space", __LINE__);
        Codec::IccProfile::validate(*profile);
        for (const auto& color : palette) {
            const auto& icc = static_cast<const ICCColor&>(*color);
            if (!icc.getICCColorSpace() || icc.getICCColorSpace()->getHashKey() != profile->getHashKey())
                refuse(u"the palette of an indexed image mixes ICC colours of different profiles", __LINE__);
            if (icc.getColorCount() != profile->getComponentCount())
                refuse(u"an ICC palette colour has a component count other than its profile's", __LINE__);
        }
    }

    void checkColorSpace(const SmartPtr<ColorSpace>& space, int bits)
    {
        if (!space)
            refuse(u"an image needs a colour space", __LINE__);
        switch (space->getType()) {
        case ColorSpaceType::CMYK:
        case ColorSpaceType::RGB:
        case ColorSpaceType::Gray:
            if (!isDepth(bits))
                refuse(u"an image has 1, 2, 4, 8 or 16 bits per component", __LINE__);
            return;
        case ColorSpaceType::OneBitGray:
            if (bits != 1)
                refuse(u"a one-bit gray image has 1 bit per component", __LINE__);
            return;
        case ColorSpaceType::Indexed:
            if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
                refuse(u"an indexed image has 1, 2, 4 or 8 bits per index", __LINE__);
            checkPalette(static_cast<const IndexedColorSpace&>(*space));
            return;
        case ColorSpaceType::ICCBased:
            if (!isDepth(bits))
                refuse(u"an image has 1, 2, 4, 8 or 16 bits per component", __LINE__);
            Codec::IccProfile::validate(static_cast<const ICCColorSpace&>(*space));
            return;
        default:
            refuse(u"the image's colour space is not supported (gray, RGB, CMYK, indexed and ICC-based are)", __LINE__);
        }
    }

    void checkSize(int width, int height, int components, int bits)
    {
        if (width < 1 || height < 1 || width > Bitmap::maxDimension || height > Bitmap::maxDimension)
            refuse(u"an image's width and height are 1 to 1048576 pixels", __LINE__);
        if (Bitmap::dataSize(width, height, components, bits) > Bitmap::maxDataSize)
            refuse(u"the image is too large", __LINE__);
    }

    // The registry key: a SHA-256 digest over everything that changes the embedded image.
    class KeyDigest {
    public:
        KeyDigest& add(const void* data, std::size_t size)
        {
            sha_.update(data, size);
            return *this;
        }
        KeyDigest& add(const Core::ByteArray& bytes)
        {
            number(bytes.size());
            return add(bytes.data(), bytes.size());
        }
        template <class Number> KeyDigest& number(Number value) { return add(&value, sizeof value); }
        KeyDigest& text(const Core::String& value)
        {
            number(value.length());
            return add(value.data(), value.length() * sizeof(char16_t));
        }

        void color(const Color& value)
        {
            if (const auto* rgb = dynamic_cast<const RGBColor*>(&value)) {
                number('R').number(rgb->getR()).number(rgb->getG()).number(rgb->getB());
                if (rgb->getCalibration())
                    space(*rgb->getCalibration());
            } else if (const auto* gray = dynamic_cast<const GrayScaleColor*>(&value)) {
                number('G').number(gray->getG());
            } else if (const auto* cmyk = dynamic_cast<const CMYKColor*>(&value)) {
                number('C').number(cmyk->getC()).number(cmyk->getM()).number(cmyk->getY()).number(cmyk->getK());
            } else if (const auto* icc = dynamic_cast<const ICCColor*>(&value)) {
                number('I').text(icc->getICCColorSpace()->getHashKey());
                for (float component : icc->getColors())
                    number(component);
            }
        }

        void space(const ColorSpace& value)
        {
            number(static_cast<int>(value.getType()));
            if (const auto* calibrated = dynamic_cast<const CIERGBColorSpace*>(&value)) {
                for (float f : calibrated->getWhitePoint())
                    number(f);
                for (float f : calibrated->getBlackPoint())
                    number(f);
                for (float f : calibrated->getGamma())
                    number(f);
                for (float f : calibrated->getMatrix())
                    number(f);
            } else if (const auto* icc = dynamic_cast<const ICCColorSpace*>(&value)) {
                text(icc->getHashKey());
            } else if (const auto* indexed = dynamic_cast<const IndexedColorSpace*>(&value)) {
                number(indexed->getPalette().size());
                for (const auto& entry : indexed->getPalette())
                    color(*entry);
            }
        }

        Core::String finish()
        {
            const auto digest = sha_.digest();
            static constexpr char16_t hex[] = u"0123456789ABCDEF";
            std::u16string key(u"Image|");
            for (unsigned int i = 0; i < 16; ++i) {
                key += hex[digest[i] >> 4];
                key += hex[digest[i] & 15];
            }
            key += u'|';
            return Core::String(std::move(key));
        }

    private:
        Core::SHA256MessageDigest sha_;
    };

    // A JPEG picture is identified by its file, from which everything else follows; other images by their
    // description and samples.
    Core::String hashKeyOf(const ImageState& state)
    {
        KeyDigest digest;
        if (state.format == ImageFormat::JPEG) {
            digest.number('J').add(state.source);
            return digest.finish();
        }
        digest.number('P')
            .number(state.width)
            .number(state.height)
            .number(state.bitsPerComponent)
            .number(state.inverted);
        digest.space(*state.colorSpace);
        digest.add(state.pixels);
        digest.number(state.alphaBitsPerComponent).number(state.alphaInverted).add(state.alpha);
        return digest.finish();
    }

    std::unique_ptr<ImageState> stateOfPng(const Core::ByteArray& bytes, const Core::String& source)
    {
        const Codec::PngLayout layout = Codec::PngDecoder::readLayout(bytes);
        if (layout.valid)
            checkDeclaredSize(source, layout.width, layout.height,
                layout.filteredSize <= (layout.compressedSize + 1) * Codec::PngDecoder::maxInflateRatio, bytes.size(),
                __LINE__);
        Codec::DecodedPng png = withPixelMemory(source, layout.width, layout.height, __LINE__,
            [&] { return Codec::PngDecoder::decode(bytes, Bitmap::maxDimension, Bitmap::maxDataSize); });
        auto state = std::make_unique<ImageState>();
        state->format = ImageFormat::PNG;
        state->width = png.width;
        state->height = png.height;
        state->bitsPerComponent = png.bitsPerComponent;

        // A palette image's profile describes its palette colours, which are RGB (PNG 1.2, 11.3.3.3).
        SmartPtr<ICCColorSpace> profile;
        if (!png.iccProfile.empty())
            profile =
                Codec::IccProfile::forDecodedPixels(std::move(png.iccProfile), png.indexed ? 3 : png.componentCount);

        if (png.indexed) {
            std::vector<SmartPtr<Color>> palette;
            palette.reserve(png.palette.size());
            for (const RGBComponents& entry : png.palette) {
                if (profile) {
                    const float components[3] = {entry.r / 255.0f, entry.g / 255.0f, entry.b / 255.0f};
                    palette.push_back(makeSmart<ICCColor>(profile, std::span<const float>(components),
                        ColorSubstitute::fromRGB(entry.r, entry.g, entry.b)));
                } else {
                    palette.push_back(makeSmart<RGBColor>(entry.r, entry.g, entry.b));
                }
            }
            state->colorSpace = makeSmart<IndexedColorSpace>(std::move(palette));
        } else if (profile) {
            state->colorSpace = profile;
        } else if (png.componentCount == 3) {
            state->colorSpace = ColorSpace::getDeviceRGB();
        } else {
            state->colorSpace =
                png.bitsPerComponent == 1 ? ColorSpace::getDeviceOneBitGray() : ColorSpace::getDeviceGray();
        }
        checkSize(state->width, state->height, state->colorSpace->getComponentCount(), state->bitsPerComponent);
        state->pixels = std::move(png.pixels);
        state->alpha = std::move(png.alpha);
        return state;
    }

    std::unique_ptr<ImageState> stateOfJpeg(Core::ByteArray bytes, const Core::String& source)
    {
        Codec::JpegHeader header = Codec::JpegDecoder::readHeader(bytes, Bitmap::maxDimension);
        // The file may be embedded as it is, so it must be whole: readers draw garbage from a cut scan.
        const Codec::JpegStructure structure = Codec::JpegDecoder::readStructure(bytes);
        if (structure.fault)
            throwAtCodeLocation(
                Core::InvalidArgumentException(24072, {source, Core::String::fromUtf8(structure.fault)}), "Image",
                __LINE__);
        // Arithmetic coding can spend less than a bit on a block, so only the limit bounds it.
        checkDeclaredSize(source, static_cast<std::uint64_t>(header.width), static_cast<std::uint64_t>(header.height),
            structure.arithmetic || structure.entropyBytes * 8 >= header.largestComponentBlocks, bytes.size(),
            __LINE__);
        const Core::String corruption = Codec::JpegDecoder::verify(bytes);
        if (!corruption.empty())
            throwAtCodeLocation(Core::InvalidArgumentException(24072, {source, corruption}), "Image", __LINE__);
        checkSize(header.width, header.height, header.componentCount, 8);
        auto state = std::make_unique<ImageState>();
        state->format = ImageFormat::JPEG;
        state->width = header.width;
        state->height = header.height;
        state->bitsPerComponent = 8;
        state->inverted = header.inverted;
        state->jpegComponents = header.componentCount;
        if (!header.iccProfile.empty())
            state->colorSpace =
                Codec::IccProfile::forDecodedPixels(std::move(header.iccProfile), header.componentCount);
        else
            state->colorSpace = header.componentCount == 1 ? ColorSpace::getDeviceGray()
                : header.componentCount == 3               ? ColorSpace::getDeviceRGB()
                                                           : ColorSpace::getDeviceCMYK();
        state->source = std::move(bytes);
        state->sourceName = source;
        state->pixelsLoaded.store(false, std::memory_order_relaxed);
        return state;
    }

} // namespace

Image::Image()
    : state_(std::make_unique<ImageState>())
{
    state_->colorSpace = ColorSpace::getDeviceGray();
    state_->pixels = Core::ByteArray{0};
    // The base knows nothing of a subclass's pixels: a key of its own per object keeps two such images
    // apart when the subclass does not give one.
    static std::atomic<std::uint64_t> instances{0};
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, ++instances).ptr;
    std::u16string key(u"Image|Host");
    key.append(digits, end);
    key += u'|';
    state_->hashKey = Core::String(std::move(key));
}

Image::Image(std::unique_ptr<ImageState> state)
    : state_(std::move(state))
{
    state_->hashKey = hashKeyOf(*state_);
}

Image::~Image() = default;

void Image::setMaxPixelCount(std::uint64_t count) noexcept
{
    maxPixelCount.store(count == 0 ? defaultMaxPixelCount : count, std::memory_order_relaxed);
}

std::uint64_t Image::getMaxPixelCount() noexcept
{
    return maxPixelCount.load(std::memory_order_relaxed);
}

SmartPtr<Image> Image::loadFromFile(const std::string& path)
{
    Core::String source(u"file \"");
    source.append(Core::String::fromUtf8(path)).append(u'"');
    return loadFromBytes(Core::RegularFile::read(path, "image file", Bitmap::maxDataSize), source, __LINE__);
}

SmartPtr<Image> Image::loadFromFile(const Core::String& path)
{
    return loadFromFile(path.toUtf8());
}

SmartPtr<Image> Image::loadFromBuffer(Core::ByteArray bytes)
{
    return loadFromBytes(std::move(bytes), Core::String(u"in memory"), __LINE__);
}

SmartPtr<Image> Image::loadFromStream(Core::IO::Stream& stream)
{
    return loadFromBytes(Core::ByteArray::loadFromStream(stream), Core::String(u"from a stream"), __LINE__);
}

SmartPtr<Image> Image::loadFromBytes(Core::ByteArray bytes, const Core::String& source, int line)
{
    if (Codec::PngDecoder::isPng(bytes))
        return SmartPtr<Image>(new Image(stateOfPng(bytes, source)));
    if (Codec::JpegDecoder::isJpeg(bytes))
        return SmartPtr<Image>(new Image(stateOfJpeg(std::move(bytes), source)));
    refuse(u"the image data are neither PNG nor JPEG", line);
}

SmartPtr<Image> Image::fromPixels(
    int width, int height, int bitsPerComponent, SmartPtr<ColorSpace> colorSpace, Core::ByteArray pixels, bool inverted)
{
    checkColorSpace(colorSpace, bitsPerComponent);
    checkSize(width, height, colorSpace->getComponentCount(), bitsPerComponent);
    auto state = std::make_unique<ImageState>();
    state->width = width;
    state->height = height;
    state->bitsPerComponent = bitsPerComponent;
    state->colorSpace = std::move(colorSpace);
    state->inverted = inverted;
    state->pixels = std::move(pixels);
    return SmartPtr<Image>(new Image(std::move(state)));
}

SmartPtr<Image> Image::fromPixels(int width, int height, int bitsPerComponent, SmartPtr<ColorSpace> colorSpace,
    Core::ByteArray pixels, AlphaChannel alpha, bool inverted)
{
    checkColorSpace(colorSpace, bitsPerComponent);
    checkSize(width, height, colorSpace->getComponentCount(), bitsPerComponent);
    if (!isDepth(alpha.bitsPerComponent))
        refuse(u"an alpha channel has 1, 2, 4, 8 or 16 bits per sample", __LINE__);
    if (alpha.bytes.size() < Bitmap::dataSize(width, height, 1, alpha.bitsPerComponent))
        refuse(u"the alpha channel holds fewer bytes than the image's size needs", __LINE__);
    auto state = std::make_unique<ImageState>();
    state->width = width;
    state->height = height;
    state->bitsPerComponent = bitsPerComponent;
    state->colorSpace = std::move(colorSpace);
    state->inverted = inverted;
    state->pixels = std::move(pixels);
    state->alpha = std::move(alpha.bytes);
    state->alphaBitsPerComponent = alpha.bitsPerComponent;
    state->alphaInverted = alpha.inverted;
    return SmartPtr<Image>(new Image(std::move(state)));
}

const Core::String& Image::getHashKey() const
{
    return state_->hashKey;
}

const Core::ByteArray& Image::getPixelData() const
{
    if (!state_->pixelsLoaded.load(std::memory_order_acquire))
        decodePixels();
    return state_->pixels;
}

void Image::decodePixels() const
{
    const std::lock_guard<std::mutex> lock(state_->decodeMutex);
    if (state_->pixelsLoaded.load(std::memory_order_relaxed))
        return;
    Codec::JpegHeader header;
    header.width = state_->width;
    header.height = state_->height;
    header.componentCount = state_->jpegComponents;
    state_->pixels = withPixelMemory(state_->sourceName, header.width, header.height, __LINE__,
        [&] { return Codec::JpegDecoder::decode(state_->source, header); });
    state_->pixelsLoaded.store(true, std::memory_order_release);
}

const Core::ByteArray& Image::getAlphaData() const
{
    return state_->alpha;
}

ImageSize Image::getAlphaSize() const
{
    if (state_->alpha.empty())
        return {};
    return {state_->width, state_->height};
}

int Image::getAlphaBitsPerComponent() const
{
    return state_->alphaBitsPerComponent;
}

ImageSize Image::getSize() const
{
    return {state_->width, state_->height};
}

int Image::getBitsPerComponent() const
{
    return state_->bitsPerComponent;
}

SmartPtr<ColorSpace> Image::getColorSpace() const
{
    return state_->colorSpace;
}

bool Image::isInverted() const
{
    return state_->inverted;
}

bool Image::hasAlpha() const
{
    return !state_->alpha.empty();
}

bool Image::isAlphaInverted() const
{
    return state_->alphaInverted;
}

ImageFormat Image::getFormat() const noexcept
{
    return state_->format;
}

const Core::ByteArray& Image::getBytes() const noexcept
{
    return state_->source;
}

bool Image::hasSourceJpeg() const noexcept
{
    return state_->format == ImageFormat::JPEG && !state_->source.empty();
}

std::vector<SmartPtr<Color>> Image::getPalette() const
{
    const SmartPtr<ColorSpace> space = getColorSpace();
    if (const auto* indexed = dynamic_cast<const IndexedColorSpace*>(space.get()))
        return indexed->getPalette();
    return {};
}

SmartPtr<ICCColorSpace> Image::getICCProfile() const
{
    const SmartPtr<ColorSpace> space = getColorSpace();
    if (auto* icc = dynamic_cast<ICCColorSpace*>(space.get()))
        return icc;
    if (const auto* indexed = dynamic_cast<const IndexedColorSpace*>(space.get())) {
        const auto& palette = indexed->getPalette();
        if (!palette.empty())
            if (const auto* color = dynamic_cast<const ICCColor*>(palette.front().get()))
                return color->getICCColorSpace();
    }
    return nullptr;
}

std::uint64_t Image::getRowSize() const
{
    return Bitmap::rowSize(getSize().width, getComponentCount(), getBitsPerComponent());
}

std::uint64_t Image::getPixelDataSize() const
{
    return Bitmap::rowSize(getSize().width, getComponentCount(), getBitsPerComponent()) *
        static_cast<std::uint64_t>(getSize().height);
}

bool Image::isPixelDataLoaded() const noexcept
{
    return state_->pixelsLoaded.load(std::memory_order_acquire);
}

} // namespace Drawing
