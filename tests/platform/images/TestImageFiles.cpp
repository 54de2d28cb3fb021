#include "TestImageFiles.h"

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace drawpdf::test {

namespace {

    void appendBytes(png_structp png, png_bytep data, png_size_t size)
    {
        static_cast<Core::ByteArray*>(png_get_io_ptr(png))->append(data, size);
    }

    void flushNothing(png_structp)
    {
    }

    [[noreturn]] void pngFailed(png_structp, png_const_charp message)
    {
        throw std::runtime_error(message);
    }

} // namespace

Core::ByteArray writePng(const PngFile& spec)
{
    Core::ByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height), spec.bitDepth,
        spec.colorType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (std::size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()), nullptr);
    if (spec.transparentGray >= 0) {
        png_color_16 color{};
        color.gray = static_cast<png_uint_16>(spec.transparentGray);
        png_set_tRNS(png, info, nullptr, 0, &color);
    }
    if (!spec.iccProfile.empty())
        png_set_iCCP(png, info, "test", PNG_COMPRESSION_TYPE_BASE, spec.iccProfile.data(),
            static_cast<png_uint_32>(spec.iccProfile.size()));
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    const std::size_t rowBytes = spec.rows.size() / static_cast<std::size_t>(spec.height);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < spec.height; ++y)
            png_write_row(png, spec.rows.data() + static_cast<std::size_t>(y) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Core::ByteArray writeJpeg(const JpegFile& spec)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(spec.width);
    info.image_height = static_cast<JDIMENSION>(spec.height);
    info.input_components = spec.components;
    info.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : spec.components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, spec.quality, TRUE);
    if (spec.components == 4)
        info.write_Adobe_marker = spec.adobeMarker ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    if (!spec.iccProfile.empty())
        jpeg_write_icc_profile(&info, spec.iccProfile.data(), static_cast<unsigned int>(spec.iccProfile.size()));
    const std::size_t rowSize = static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.components);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(spec.pixels.data()) + info.next_scanline * rowSize;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Core::ByteArray out(buffer, size);
    std::free(buffer);
    return out;
}

void writeFile(const std::filesystem::path& path, const Core::ByteArray& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace drawpdf::test
