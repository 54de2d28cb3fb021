#include "platform/codec/JpegDecoder.h"

#include <algorithm>
#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "drawpdf/core/Exception.h"
#include "platform/codec/JpegErrors.h"

namespace Drawing::Codec {

namespace {

    void onOutput(j_common_ptr)
    {
    }

    // The decoder state, kept in the caller's frame: libjpeg reports errors by longjmp, which must not
    // cross a frame holding objects with destructors.
    struct JpegReader {
        jpeg_decompress_struct info;
        JpegErrorManager errors;
        bool created = false;
        JOCTET* profile = nullptr;
        unsigned int profileLength = 0;

        JpegReader()
        {
            std::memset(&info, 0, sizeof info);
            info.err = jpeg_std_error(&errors.base);
            errors.base.error_exit = jpegOnError;
            errors.base.emit_message = jpegOnMessage;
            errors.base.output_message = onOutput;
            errors.message[0] = '\0';
        }
        ~JpegReader()
        {
            std::free(profile);
            if (created)
                jpeg_destroy_decompress(&info);
        }
    };

    // Creates the decompressor over the bytes and reads the header; false on a libjpeg error.
    bool start(JpegReader& r, const Core::ByteArray& bytes, bool withProfile)
    {
        if (setjmp(r.errors.jump))
            return false;
        jpeg_create_decompress(&r.info);
        r.created = true;
        jpeg_mem_src(&r.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
        if (withProfile)
            jpeg_save_markers(&r.info, JPEG_APP0 + 2, 0xFFFF);
        jpeg_read_header(&r.info, TRUE);
        if (withProfile && !jpeg_read_icc_profile(&r.info, &r.profile, &r.profileLength))
            r.profileLength = 0;
        return true;
    }

    enum class ScanResult { Done, Failed, Mismatch };

    ScanResult readScanlines(JpegReader& r, const JpegHeader& header, std::uint8_t* out)
    {
        if (setjmp(r.errors.jump))
            return ScanResult::Failed;
        jpeg_start_decompress(&r.info);
        if (r.info.output_width != static_cast<JDIMENSION>(header.width) ||
            r.info.output_height != static_cast<JDIMENSION>(header.height) ||
            r.info.output_components != header.componentCount)
            return ScanResult::Mismatch;
        const std::size_t rowSize =
            static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.componentCount);
        while (r.info.output_scanline < r.info.output_height) {
            JSAMPROW row = out + static_cast<std::size_t>(r.info.output_scanline) * rowSize;
            jpeg_read_scanlines(&r.info, &row, 1);
        }
        jpeg_finish_decompress(&r.info);
        return ScanResult::Done;
    }

    // A warning is corrupt data that libjpeg recovered from, and that readers report.
    void failOnWarning(j_common_ptr info, int level)
    {
        if (level < 0)
            jpegOnError(info);
    }

    bool readEighths(JpegReader& r)
    {
        if (setjmp(r.errors.jump))
            return false;
        r.info.scale_num = 1;
        r.info.scale_denom = 8;
        r.info.dct_method = JDCT_IFAST;
        r.info.do_fancy_upsampling = FALSE;
        jpeg_start_decompress(&r.info);
        JSAMPARRAY row = (*r.info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&r.info), JPOOL_IMAGE,
            r.info.output_width * static_cast<JDIMENSION>(r.info.output_components), 1);
        while (r.info.output_scanline < r.info.output_height)
            jpeg_read_scanlines(&r.info, row, 1);
        jpeg_finish_decompress(&r.info);
        return true;
    }

    [[noreturn]] void refuse(const char* reason, int line)
    {
        Core::String detail(u"the JPEG image cannot be read: ");
        detail.append(Core::String::fromUtf8(reason));
        throwAtCodeLocation(Core::InvalidArgumentException(std::move(detail)), "JpegDecoder", line);
    }

} // namespace

bool JpegDecoder::isJpeg(const Core::ByteArray& bytes) noexcept
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

JpegHeader JpegDecoder::readHeader(const Core::ByteArray& bytes, std::uint32_t maxDimension)
{
    JpegReader r;
    if (!start(r, bytes, true))
        refuse(r.errors.message, __LINE__);

    JpegHeader header;
    switch (r.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
        header.componentCount = 1;
        break;
    case JCS_YCbCr:
    case JCS_RGB:
        header.componentCount = 3;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        header.componentCount = 4;
        break;
    default:
        refuse("its colour space is neither gray, YCbCr, RGB, CMYK nor YCCK", __LINE__);
    }
    if (r.info.data_precision != 8)
        refuse("only 8-bit samples are supported", __LINE__);
    if (r.info.image_width == 0 || r.info.image_height == 0 || r.info.image_width > maxDimension ||
        r.info.image_height > maxDimension)
        refuse("its size is outside the supported range", __LINE__);

    header.width = static_cast<int>(r.info.image_width);
    header.height = static_cast<int>(r.info.image_height);
    header.inverted = header.componentCount == 4 && r.info.saw_Adobe_marker;
    for (int i = 0; i < r.info.num_components; ++i) {
        const jpeg_component_info& component = r.info.comp_info[i];
        header.largestComponentBlocks = std::max(header.largestComponentBlocks,
            static_cast<std::uint64_t>(component.width_in_blocks) * component.height_in_blocks);
    }
    if (r.profileLength > 0)
        header.iccProfile.append(r.profile, r.profileLength);
    return header;
}

JpegStructure JpegDecoder::readStructure(const Core::ByteArray& bytes) noexcept
{
    JpegStructure structure;
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t at = 2;
    bool scanSeen = false;
    while (true) {
        // Markers may be preceded by fill bytes 0xFF (B.1.1.2).
        if (at >= size || data[at] != 0xFF) {
            structure.fault = at >= size ? "the file ends before its end marker" : "a marker is missing";
            return structure;
        }
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size) {
            structure.fault = "the file ends before its end marker";
            return structure;
        }
        const std::uint8_t marker = data[at++];
        if (marker == 0xD9) {
            if (!scanSeen)
                structure.fault = "the file holds no scan";
            return structure;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0x00 || marker == 0xD8) {
            structure.fault = "a marker is missing";
            return structure;
        }
        if (size - at < 2 || (data[at] << 8 | data[at + 1]) < 2 ||
            static_cast<std::size_t>(data[at] << 8 | data[at + 1]) > size - at) {
            structure.fault = "a marker segment runs past the end of the file";
            return structure;
        }
        const std::size_t length = static_cast<std::size_t>(data[at] << 8 | data[at + 1]);
        // SOF9 to SOF15 but DHT (0xC4), JPG (0xC8) and DAC (0xCC) start arithmetic-coded frames.
        if (marker >= 0xC9 && marker <= 0xCF && marker != 0xCC)
            structure.arithmetic = true;
        at += length;
        if (marker != 0xDA)
            continue;

        // Entropy-coded data run to the next marker other than a restart; 0xFF 0x00 is a stuffed byte.
        const std::size_t start = at;
        while (true) {
            const auto* next = static_cast<const std::uint8_t*>(std::memchr(data + at, 0xFF, size - at));
            if (!next || next + 1 >= data + size) {
                structure.fault = "the file ends inside a scan";
                return structure;
            }
            at = static_cast<std::size_t>(next - data);
            const std::uint8_t following = data[at + 1];
            if (following == 0x00 || (following >= 0xD0 && following <= 0xD7)) {
                at += 2;
                continue;
            }
            if (following == 0xFF) {
                ++at;
                continue;
            }
            break;
        }
        if (at == start) {
            structure.fault = "a scan holds no data";
            return structure;
        }
        structure.entropyBytes += at - start;
        scanSeen = true;
    }
}

Core::String JpegDecoder::verify(const Core::ByteArray& bytes)
{
    JpegReader r;
    r.errors.base.emit_message = failOnWarning;
    if (!start(r, bytes, false) || !readEighths(r))
        return Core::String::fromUtf8(r.errors.message);
    return {};
}

Core::ByteArray JpegDecoder::decode(const Core::ByteArray& bytes, const JpegHeader& header)
{
    JpegReader r;
    if (!start(r, bytes, false))
        refuse(r.errors.message, __LINE__);
    r.info.out_color_space = header.componentCount == 1 ? JCS_GRAYSCALE
        : header.componentCount == 3                    ? JCS_RGB
                                                        : JCS_CMYK;

    Core::ByteArray pixels(static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.componentCount) *
        static_cast<std::size_t>(header.height));
    switch (readScanlines(r, header, pixels.data())) {
    case ScanResult::Done:
        break;
    case ScanResult::Failed:
        refuse(r.errors.message, __LINE__);
    case ScanResult::Mismatch:
        refuse("the picture's layout differs from its header", __LINE__);
    }
    return pixels;
}

} // namespace Drawing::Codec
