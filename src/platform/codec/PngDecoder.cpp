#include "platform/codec/PngDecoder.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "drawpdf/core/Exception.h"

namespace Drawing::Codec {

namespace {

    constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    // Everything the decoding needs lives here, in the caller's frame: libpng reports errors by longjmp,
    // which must not cross a frame holding objects with destructors.
    struct PngReader {
        png_structp png = nullptr;
        png_infop info = nullptr;
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        std::size_t position = 0;
        char message[200] = "";
        std::uint32_t maxDimension = 0;
        bool oneBitGray = false;
        std::size_t rowBytes = 0;
        int channels = 0;
        std::vector<std::uint8_t> paletteAlpha;
        std::vector<png_bytep> rows;
        DecodedPng result;

        ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    };

    void onError(png_structp png, png_const_charp text)
    {
        auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
        std::strncpy(reader->message, text ? text : "unknown error", sizeof reader->message - 1);
        png_longjmp(png, 1);
    }

    void onWarning(png_structp, png_const_charp)
    {
    }

    void readBytes(png_structp png, png_bytep out, png_size_t count)
    {
        auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
        if (count > reader->size - reader->position)
            png_error(png, "the file ends early");
        std::memcpy(out, reader->data + reader->position, count);
        reader->position += count;
    }

    // Reads the header, sets the transformations and returns false on a libpng error.
    bool readHeader(PngReader& r)
    {
        if (setjmp(png_jmpbuf(r.png)))
            return false;
        png_set_user_limits(r.png, r.maxDimension, r.maxDimension);
        png_set_read_fn(r.png, &r, readBytes);
        png_read_info(r.png, r.info);

        png_uint_32 width = 0, height = 0;
        int depth = 0, colorType = 0, interlace = 0;
        png_get_IHDR(r.png, r.info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
        r.result.width = static_cast<int>(width);
        r.result.height = static_cast<int>(height);
        const bool hasTRNS = png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;

        if (png_get_valid(r.png, r.info, PNG_INFO_iCCP)) {
            png_charp name = nullptr;
            int compression = 0;
            png_bytep profile = nullptr;
            png_uint_32 length = 0;
            if (png_get_iCCP(r.png, r.info, &name, &compression, &profile, &length) && profile)
                r.result.iccProfile.append(profile, length);
        }

        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            png_colorp palette = nullptr;
            int count = 0;
            if (!png_get_PLTE(r.png, r.info, &palette, &count) || count <= 0)
                png_error(r.png, "the palette image has no palette");
            r.result.palette.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                r.result.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
            if (hasTRNS) {
                png_bytep alpha = nullptr;
                int alphaCount = 0;
                if (png_get_tRNS(r.png, r.info, &alpha, &alphaCount, nullptr) && alpha)
                    r.paletteAlpha.assign(alpha, alpha + alphaCount);
            }
            r.result.indexed = true;
            // One index a byte; the transparency stays in the palette table and becomes alpha below.
            if (depth < 8)
                png_set_packing(r.png);
        } else if (colorType == PNG_COLOR_TYPE_GRAY && depth == 1 && !hasTRNS) {
            // PDF takes one-bit gray as it is: no reason to make it eight times larger.
            r.oneBitGray = true;
        } else {
            if (depth == 16)
                png_set_scale_16(r.png);
            if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
                png_set_expand_gray_1_2_4_to_8(r.png);
            if (hasTRNS)
                png_set_tRNS_to_alpha(r.png);
        }
        png_set_interlace_handling(r.png);
        png_read_update_info(r.png, r.info);
        r.rowBytes = png_get_rowbytes(r.png, r.info);
        r.channels = png_get_channels(r.png, r.info);
        return true;
    }

    bool readRows(PngReader& r)
    {
        if (setjmp(png_jmpbuf(r.png)))
            return false;
        png_read_image(r.png, r.rows.data());
        png_read_end(r.png, nullptr);
        return true;
    }

    [[noreturn]] void refuse(const PngReader& r, int line)
    {
        Core::String detail(u"the PNG image cannot be read: ");
        detail.append(Core::String::fromUtf8(r.message));
        throwAtCodeLocation(Core::InvalidArgumentException(std::move(detail)), "PngDecoder", line);
    }

    // Moves the last of every group of channels into alpha, in place: the colour samples move towards the
    // start, never past a sample that is still to be read.
    void splitAlpha(DecodedPng& image, int channels)
    {
        const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
        const auto colors = static_cast<std::size_t>(channels - 1);
        image.alpha.resize(pixels);
        std::uint8_t* samples = image.pixels.data();
        std::uint8_t* alpha = image.alpha.data();
        bool opaque = true;
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t* from = samples + i * static_cast<std::size_t>(channels);
            std::uint8_t* to = samples + i * colors;
            for (std::size_t c = 0; c < colors; ++c)
                to[c] = from[c];
            alpha[i] = from[colors];
            opaque = opaque && alpha[i] == 0xFF;
        }
        image.pixels.resize(pixels * colors);
        if (opaque)
            image.alpha = Core::ByteArray();
    }

    void paletteTransparency(DecodedPng& image, const std::vector<std::uint8_t>& table)
    {
        if (std::all_of(table.begin(), table.end(), [](std::uint8_t a) { return a == 0xFF; }))
            return;
        std::uint8_t opacity[256];
        std::fill(std::begin(opacity), std::end(opacity), std::uint8_t(0xFF));
        std::copy_n(table.begin(), std::min<std::size_t>(table.size(), 256), opacity);
        image.alpha.resize(image.pixels.size());
        bool opaque = true;
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            image.alpha[i] = opacity[image.pixels[i]];
            opaque = opaque && image.alpha[i] == 0xFF;
        }
        if (opaque)
            image.alpha = Core::ByteArray();
    }

} // namespace

bool PngDecoder::isPng(const Core::ByteArray& bytes) noexcept
{
    return bytes.size() >= sizeof signature && std::memcmp(bytes.data(), signature, sizeof signature) == 0;
}

PngLayout PngDecoder::readLayout(const Core::ByteArray& bytes) noexcept
{
    PngLayout layout;
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    const auto be32 = [data](std::size_t at) {
        return std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 | std::uint32_t(data[at + 2]) << 8 |
            data[at + 3];
    };
    if (!isPng(bytes) || size < 33 || be32(8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return layout;
    layout.width = be32(16);
    layout.height = be32(20);
    const int depth = data[24];
    const int colorType = data[25];
    const int channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
    const auto bitsPerPixel = static_cast<std::uint64_t>(depth * channels);
    if (layout.width == 0 || layout.height == 0 || depth == 0)
        return layout;
    layout.valid = true;

    // Each row of each pass starts with its filter-type byte (PNG 1.2, 6.3 and 8.2).
    const auto passSize = [bitsPerPixel](std::uint64_t width, std::uint64_t height) -> std::uint64_t {
        if (width == 0 || height == 0)
            return 0;
        return height * (1 + (width * bitsPerPixel + 7) / 8);
    };
    if (data[28] == 0) {
        layout.filteredSize = passSize(layout.width, layout.height);
    } else {
        static constexpr std::uint32_t x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
        static constexpr std::uint32_t dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
        for (int pass = 0; pass < 7; ++pass) {
            const std::uint64_t w = layout.width > x0[pass] ? (layout.width - x0[pass] + dx[pass] - 1) / dx[pass] : 0;
            const std::uint64_t h = layout.height > y0[pass] ? (layout.height - y0[pass] + dy[pass] - 1) / dy[pass] : 0;
            layout.filteredSize += passSize(w, h);
        }
    }

    for (std::size_t at = 8; size - at >= 8;) {
        const std::uint64_t length = be32(at);
        const std::uint64_t present = std::min<std::uint64_t>(length, size - at - 8);
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0)
            layout.compressedSize += present;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0 || length + 12 > size - at)
            break;
        at += static_cast<std::size_t>(length) + 12;
    }
    return layout;
}

DecodedPng PngDecoder::decode(const Core::ByteArray& bytes, std::uint32_t maxDimension, std::uint64_t maxDataSize)
{
    PngReader r;
    r.data = bytes.data();
    r.size = bytes.size();
    r.maxDimension = maxDimension;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, onError, onWarning);
    if (!r.png || !(r.info = png_create_info_struct(r.png))) {
        std::strcpy(r.message, "out of memory");
        refuse(r, __LINE__);
    }
    if (!readHeader(r))
        refuse(r, __LINE__);

    DecodedPng& image = r.result;
    const auto height = static_cast<std::size_t>(image.height);
    if (static_cast<std::uint64_t>(r.rowBytes) * height > maxDataSize) {
        std::strcpy(r.message, "the picture is too large");
        refuse(r, __LINE__);
    }
    image.pixels.resize(r.rowBytes * height);
    r.rows.resize(height);
    for (std::size_t y = 0; y < height; ++y)
        r.rows[y] = image.pixels.data() + y * r.rowBytes;
    if (!readRows(r))
        refuse(r, __LINE__);

    if (r.oneBitGray) {
        image.bitsPerComponent = 1;
        image.componentCount = 1;
    } else if (image.indexed) {
        image.componentCount = 1;
        paletteTransparency(image, r.paletteAlpha);
    } else {
        image.componentCount = r.channels >= 3 ? 3 : 1;
        if (r.channels == 2 || r.channels == 4)
            splitAlpha(image, r.channels);
    }
    return std::move(image);
}

} // namespace Drawing::Codec
