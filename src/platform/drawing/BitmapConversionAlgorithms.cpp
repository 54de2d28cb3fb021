#include "drawpdf/drawing/Bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/IndexedColorSpace.h"
#include "platform/drawing/ColorMath.h"

namespace Drawing {

namespace {

    enum class Family { Gray, RGB, CMYK, Indexed };
    enum class Target { Gray, RGB, CMYK };

    [[noreturn]] void refuse(const char16_t* reason, int line)
    {
        throwAtCodeLocation(Core::InvalidArgumentException(reason), "BitmapConversionAlgorithms", line);
    }

    // ICC-based samples are read as the device space with as many components.
    Family familyOf(const Bitmap& bitmap)
    {
        switch (bitmap.getColorSpace()->getType()) {
        case ColorSpaceType::Gray:
        case ColorSpaceType::OneBitGray:
            return Family::Gray;
        case ColorSpaceType::RGB:
            return Family::RGB;
        case ColorSpaceType::CMYK:
            return Family::CMYK;
        case ColorSpaceType::Indexed:
            return Family::Indexed;
        case ColorSpaceType::ICCBased:
            switch (bitmap.getComponentCount()) {
            case 1:
                return Family::Gray;
            case 3:
                return Family::RGB;
            case 4:
                return Family::CMYK;
            default:
                break;
            }
            break;
        default:
            break;
        }
        refuse(u"the bitmap's colour space cannot be converted", __LINE__);
    }

    // Reads rows as one 8-bit sample a component, undoing any inversion; 8-bit rows that need no change
    // are read in place.
    class RowReader {
    public:
        RowReader(const Bitmap& bitmap, bool scale)
            : data_(bitmap.getData().data())
            , rowSize_(static_cast<std::size_t>(bitmap.getRowSize()))
            , samples_(
                  static_cast<std::size_t>(bitmap.getWidth()) * static_cast<std::size_t>(bitmap.getComponentCount()))
            , bits_(bitmap.getBitsPerComponent())
            , invert_(bitmap.isInverted())
            , scale_(scale)
        {
            if (bits_ != 8 || invert_)
                buffer_.resize(samples_);
        }

        const std::uint8_t* row(int y)
        {
            const std::uint8_t* in = data_ + static_cast<std::size_t>(y) * rowSize_;
            if (buffer_.empty())
                return in;
            std::uint8_t* out = buffer_.data();
            if (bits_ == 8) {
                for (std::size_t i = 0; i < samples_; ++i)
                    out[i] = static_cast<std::uint8_t>(255 - in[i]);
            } else if (bits_ == 16) {
                for (std::size_t i = 0; i < samples_; ++i) {
                    unsigned value = static_cast<unsigned>(in[2 * i]) << 8 | in[2 * i + 1];
                    if (invert_)
                        value = 65535u - value;
                    out[i] = static_cast<std::uint8_t>((value * 255u + 32767u) / 65535u);
                }
            } else {
                const unsigned max = (1u << bits_) - 1u;
                const auto perByte = static_cast<std::size_t>(8 / bits_);
                for (std::size_t i = 0; i < samples_; ++i) {
                    const unsigned shift = 8u - static_cast<unsigned>(bits_) * static_cast<unsigned>(i % perByte + 1);
                    unsigned value = (in[i / perByte] >> shift) & max;
                    if (invert_)
                        value = max - value;
                    out[i] = static_cast<std::uint8_t>(scale_ ? value * 255u / max : value);
                }
            }
            return out;
        }

    private:
        const std::uint8_t* data_;
        std::size_t rowSize_;
        std::size_t samples_;
        int bits_;
        bool invert_;
        bool scale_;
        std::vector<std::uint8_t> buffer_;
    };

    struct CMYKBytes {
        std::uint8_t c = 0, m = 0, y = 0, k = 0;
    };

    CMYKBytes toBytes(const CMYKComponents& cmyk) noexcept
    {
        return {toLevel(cmyk.c), toLevel(cmyk.m), toLevel(cmyk.y), toLevel(cmyk.k)};
    }

    // The device formulas of Color, tabulated so a picture costs lookups rather than divisions: each RGB
    // component from CMYK depends only on its colorant and black, and each of C, M and Y from RGB only on
    // its sample and the pixel's largest sample (which alone gives K). The tables are filled by the Color
    // functions themselves, so the results are the same to the bit.
    struct DeviceTables {
        std::array<std::uint8_t, 256 * 256> rgbFromCMYK{}; // [colorant * 256 + black]
        std::array<std::uint8_t, 256 * 256> cmyFromRGB{};  // [largest * 256 + sample], sample <= largest
        std::array<std::uint8_t, 256> blackFromRGB{};      // [largest]

        DeviceTables() noexcept
        {
            for (unsigned colorant = 0; colorant < 256; ++colorant)
                for (unsigned black = 0; black < 256; ++black)
                    rgbFromCMYK[colorant * 256 + black] =
                        Color::CMYKtoRGB(static_cast<std::uint8_t>(colorant), 0, 0, static_cast<std::uint8_t>(black)).r;
            for (unsigned largest = 0; largest < 256; ++largest) {
                const auto top = static_cast<std::uint8_t>(largest);
                blackFromRGB[largest] = toLevel(Color::RGBtoCMYK(top, top, top).k);
                for (unsigned sample = 0; sample <= largest; ++sample)
                    cmyFromRGB[largest * 256 + sample] =
                        toLevel(Color::RGBtoCMYK(static_cast<std::uint8_t>(sample), top, 0).c);
            }
        }

        void toRGB(const std::uint8_t* cmyk, std::uint8_t* rgb) const noexcept
        {
            const unsigned black = cmyk[3];
            rgb[0] = rgbFromCMYK[cmyk[0] * 256u + black];
            rgb[1] = rgbFromCMYK[cmyk[1] * 256u + black];
            rgb[2] = rgbFromCMYK[cmyk[2] * 256u + black];
        }
        void toCMYK(const std::uint8_t* rgb, std::uint8_t* cmyk) const noexcept
        {
            const unsigned largest = std::max({rgb[0], rgb[1], rgb[2]});
            cmyk[0] = cmyFromRGB[largest * 256u + rgb[0]];
            cmyk[1] = cmyFromRGB[largest * 256u + rgb[1]];
            cmyk[2] = cmyFromRGB[largest * 256u + rgb[2]];
            cmyk[3] = blackFromRGB[largest];
        }
    };

    const DeviceTables& deviceTables()
    {
        static const DeviceTables tables;
        return tables;
    }

    // Every palette colour in the three device forms; indices past the palette read as black.
    struct PaletteTable {
        std::array<RGBComponents, 256> rgb{};
        std::array<std::uint8_t, 256> gray{};
        std::array<CMYKBytes, 256> cmyk{};

        explicit PaletteTable(const IndexedColorSpace& space)
        {
            cmyk.fill({0, 0, 0, 255});
            const auto& palette = space.getPalette();
            for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
                const Color& color = *palette[i];
                rgb[i] = color.toRGB()->getComponents();
                gray[i] = BitmapConversionAlgorithms::grayLevel(rgb[i].r, rgb[i].g, rgb[i].b);
                cmyk[i] = toBytes(Color::RGBtoCMYK(rgb[i].r, rgb[i].g, rgb[i].b));
                if (const auto* level = dynamic_cast<const GrayScaleColor*>(&color)) {
                    gray[i] = level->getG();
                } else if (const auto* process = dynamic_cast<const CMYKColor*>(&color)) {
                    cmyk[i] = toBytes(process->getComponents());
                } else if (const auto* icc = dynamic_cast<const ICCColor*>(&color)) {
                    const auto& profile = icc->getICCColorSpace();
                    if (profile && profile->getSignature() == ColorSpaceSignature::CMYK && icc->getColorCount() >= 4)
                        cmyk[i] = toBytes({icc->getColor(0), icc->getColor(1), icc->getColor(2), icc->getColor(3)});
                }
            }
        }
    };

    void convertRow(Family family, Target target, const std::uint8_t* in, std::uint8_t* out, std::size_t width,
        const PaletteTable* palette)
    {
        const DeviceTables& device = deviceTables();
        switch (target) {
        case Target::Gray:
            switch (family) {
            case Family::Gray:
                std::memcpy(out, in, width);
                break;
            case Family::RGB:
                for (std::size_t x = 0; x < width; ++x, in += 3)
                    out[x] = BitmapConversionAlgorithms::grayLevel(in[0], in[1], in[2]);
                break;
            case Family::CMYK:
                for (std::size_t x = 0; x < width; ++x, in += 4) {
                    std::uint8_t rgb[3];
                    device.toRGB(in, rgb);
                    out[x] = BitmapConversionAlgorithms::grayLevel(rgb[0], rgb[1], rgb[2]);
                }
                break;
            case Family::Indexed:
                for (std::size_t x = 0; x < width; ++x)
                    out[x] = palette->gray[in[x]];
                break;
            }
            break;
        case Target::RGB:
            switch (family) {
            case Family::Gray:
                for (std::size_t x = 0; x < width; ++x, out += 3)
                    out[0] = out[1] = out[2] = in[x];
                break;
            case Family::RGB:
                std::memcpy(out, in, width * 3);
                break;
            case Family::CMYK:
                for (std::size_t x = 0; x < width; ++x, in += 4, out += 3)
                    device.toRGB(in, out);
                break;
            case Family::Indexed:
                for (std::size_t x = 0; x < width; ++x, out += 3) {
                    const RGBComponents& rgb = palette->rgb[in[x]];
                    out[0] = rgb.r;
                    out[1] = rgb.g;
                    out[2] = rgb.b;
                }
                break;
            }
            break;
        case Target::CMYK:
            switch (family) {
            case Family::Gray:
                for (std::size_t x = 0; x < width; ++x, out += 4) {
                    const std::uint8_t rgb[3] = {in[x], in[x], in[x]};
                    device.toCMYK(rgb, out);
                }
                break;
            case Family::RGB:
                for (std::size_t x = 0; x < width; ++x, in += 3, out += 4)
                    device.toCMYK(in, out);
                break;
            case Family::CMYK:
                std::memcpy(out, in, width * 4);
                break;
            case Family::Indexed:
                for (std::size_t x = 0; x < width; ++x, out += 4) {
                    const CMYKBytes& cmyk = palette->cmyk[in[x]];
                    out[0] = cmyk.c;
                    out[1] = cmyk.m;
                    out[2] = cmyk.y;
                    out[3] = cmyk.k;
                }
                break;
            }
            break;
        }
    }

    SmartPtr<Bitmap> convert(const SmartPtr<Bitmap>& source, Target target, BPPDepth depth)
    {
        const Bitmap& bitmap = *source;
        const Family family = familyOf(bitmap);
        std::unique_ptr<PaletteTable> palette;
        if (family == Family::Indexed)
            palette = std::make_unique<PaletteTable>(static_cast<const IndexedColorSpace&>(*bitmap.getColorSpace()));

        const int components = target == Target::Gray ? 1 : target == Target::RGB ? 3 : 4;
        const bool oneBit = target == Target::Gray && depth == BPPDepth::OneBit;
        const int bits = oneBit ? 1 : 8;
        const int width = bitmap.getWidth();
        const int height = bitmap.getHeight();
        const auto outRowSize = static_cast<std::size_t>(Bitmap::rowSize(width, components, bits));
        Core::ByteArray out(outRowSize * static_cast<std::size_t>(height));

        // Palette indices are read unscaled; every other sample is scaled to 0..255.
        RowReader reader(bitmap, family != Family::Indexed);
        std::vector<std::uint8_t> levels(oneBit ? static_cast<std::size_t>(width) : 0);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * outRowSize;
            convertRow(family, target, reader.row(y), oneBit ? levels.data() : row, static_cast<std::size_t>(width),
                palette.get());
            if (oneBit) {
                for (int x = 0; x < width; ++x)
                    if (levels[static_cast<std::size_t>(x)] >= 128)
                        row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }

        SmartPtr<ColorSpace> space = target == Target::RGB ? ColorSpace::getDeviceRGB()
            : target == Target::CMYK                       ? ColorSpace::getDeviceCMYK()
            : oneBit                                       ? ColorSpace::getDeviceOneBitGray()
                                                           : ColorSpace::getDeviceGray();
        return makeSmart<Bitmap>(width, height, components, std::move(space), std::move(out), bits, false);
    }

} // namespace

SmartPtr<Bitmap> BitmapConversionAlgorithms::convertToGrayscale(const SmartPtr<Bitmap>& bitmap, BPPDepth depth)
{
    return convert(bitmap, Target::Gray, depth);
}

SmartPtr<Bitmap> BitmapConversionAlgorithms::convertToRGB(const SmartPtr<Bitmap>& bitmap)
{
    return convert(bitmap, Target::RGB, BPPDepth::EightBit);
}

SmartPtr<Bitmap> BitmapConversionAlgorithms::convertToCMYK(const SmartPtr<Bitmap>& bitmap)
{
    return convert(bitmap, Target::CMYK, BPPDepth::EightBit);
}

SmartPtr<Bitmap> BitmapConversionAlgorithms::reduceToEightBits(const SmartPtr<Bitmap>& bitmap)
{
    const Bitmap& source = *bitmap;
    if (source.getBitsPerComponent() != 16)
        return bitmap;
    const auto samples = static_cast<std::size_t>(source.getDataSize() / 2);
    const std::uint8_t* in = source.getData().data();
    Core::ByteArray out(samples);
    std::uint8_t* reduced = out.data();
    for (std::size_t i = 0; i < samples; ++i) {
        const std::uint32_t value = static_cast<std::uint32_t>(in[2 * i]) << 8 | in[2 * i + 1];
        reduced[i] = static_cast<std::uint8_t>((value * 255u + 32767u) / 65535u);
    }
    return makeSmart<Bitmap>(source.getWidth(), source.getHeight(), source.getComponentCount(), source.getColorSpace(),
                             std::move(out), 8, source.isInverted());
}

} // namespace Drawing
