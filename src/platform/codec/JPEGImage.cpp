#include "platform/codec/JPEGImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "drawpdf/core/Exception.h"
#include "platform/codec/JpegErrors.h"

namespace Drawing::JPEG {

namespace {


    // Writes straight into the result, doubling it as libjpeg fills it, so the file is not copied at the end.
    struct Destination {
        jpeg_destination_mgr base;
        Core::ByteArray* out;
        std::size_t initialSize;
    };

    void initDestination(j_compress_ptr info)
    {
        auto* destination = reinterpret_cast<Destination*>(info->dest);
        destination->out->resize(destination->initialSize);
        destination->base.next_output_byte = destination->out->data();
        destination->base.free_in_buffer = destination->out->size();
    }

    boolean growDestination(j_compress_ptr info)
    {
        auto* destination = reinterpret_cast<Destination*>(info->dest);
        const std::size_t used = destination->out->size();
        bool grown = true;
        try {
            destination->out->resize(used * 2);
        } catch (const std::bad_alloc&) {
            grown = false;
        }
        // Outside the handler: the error exit jumps out of this frame.
        if (!grown)
            ERREXIT(info, JERR_OUT_OF_MEMORY);
        destination->base.next_output_byte = destination->out->data() + used;
        destination->base.free_in_buffer = destination->out->size() - used;
        return TRUE;
    }

    void termDestination(j_compress_ptr info)
    {
        auto* destination = reinterpret_cast<Destination*>(info->dest);
        destination->out->resize(destination->out->size() - destination->base.free_in_buffer);
    }

    // The encoder state, kept in the caller's frame: libjpeg reports errors by longjmp, which must not
    // cross a frame holding objects with destructors.
    struct JpegWriter {
        jpeg_compress_struct info;
        Codec::JpegErrorManager errors;
        Destination destination;
        bool created = false;

        JpegWriter()
        {
            std::memset(&info, 0, sizeof info);
            std::memset(&destination, 0, sizeof destination);
            info.err = jpeg_std_error(&errors.base);
            errors.base.error_exit = Codec::jpegOnError;
            errors.base.emit_message = Codec::jpegOnMessage;
            errors.message[0] = '\0';
        }
        ~JpegWriter()
        {
            if (created)
                jpeg_destroy_compress(&info);
        }
    };

    bool encode(JpegWriter& w, const Bitmap& bitmap, int quality)
    {
        if (setjmp(w.errors.jump))
            return false;
        jpeg_create_compress(&w.info);
        w.created = true;
        w.destination.base.init_destination = initDestination;
        w.destination.base.empty_output_buffer = growDestination;
        w.destination.base.term_destination = termDestination;
        w.info.dest = &w.destination.base;

        w.info.image_width = static_cast<JDIMENSION>(bitmap.getWidth());
        w.info.image_height = static_cast<JDIMENSION>(bitmap.getHeight());
        w.info.input_components = bitmap.getComponentCount();
        w.info.in_color_space = bitmap.getComponentCount() == 1 ? JCS_GRAYSCALE
            : bitmap.getComponentCount() == 3                   ? JCS_RGB
                                                                : JCS_CMYK;
        jpeg_set_defaults(&w.info);
        if (quality >= 0)
            jpeg_set_quality(&w.info, quality, TRUE);
        // Readers of JPEG files take CMYK under an Adobe marker as inverted; without one, as it stands.
        if (w.info.in_color_space == JCS_CMYK)
            w.info.write_Adobe_marker = FALSE;
        jpeg_start_compress(&w.info, TRUE);

        // libjpeg only reads the rows, but its interface takes them as mutable.
        auto* data = const_cast<std::uint8_t*>(bitmap.getData().data());
        const auto rowSize = static_cast<std::size_t>(bitmap.getRowSize());
        while (w.info.next_scanline < w.info.image_height) {
            JSAMPROW row = data + static_cast<std::size_t>(w.info.next_scanline) * rowSize;
            jpeg_write_scanlines(&w.info, &row, 1);
        }
        jpeg_finish_compress(&w.info);
        return true;
    }

    [[noreturn]] void refuse(const char16_t* reason, int line)
    {
        throwAtCodeLocation(Core::InvalidArgumentException(reason), "JPEGImage", line);
    }

} // namespace

Core::ByteArray JPEGImage::compress(const Bitmap& bitmap, int quality)
{
    if (quality < -1 || quality > 100)
        refuse(u"a JPEG quality is -1 (the default) or 0 to 100", __LINE__);
    if (bitmap.getBitsPerComponent() != 8)
        refuse(u"the JPEG encoder takes 8 bits per component only", __LINE__);
    const ColorSpaceType type = bitmap.getColorSpace()->getType();
    if (type == ColorSpaceType::Indexed || type == ColorSpaceType::Separation || type == ColorSpaceType::None)
        refuse(u"the JPEG encoder takes gray, RGB and CMYK bitmaps only", __LINE__);
    const int components = bitmap.getComponentCount();
    if (components != 1 && components != 3 && components != 4)
        refuse(u"the JPEG encoder takes 1, 3 or 4 components only", __LINE__);

    Core::ByteArray out;
    JpegWriter w;
    w.destination.out = &out;
    // A tenth of the raw size holds most photographs at the default quality without growing.
    w.destination.initialSize = static_cast<std::size_t>(bitmap.getDataSize() / 10) + 4096;
    if (!encode(w, bitmap, quality)) {
        Core::String detail(u"the JPEG encoder failed: ");
        detail.append(Core::String::fromUtf8(w.errors.message));
        throwAtCodeLocation(Core::InvalidArgumentException(std::move(detail)), "JPEGImage", __LINE__);
    }
    return out;
}

} // namespace Drawing::JPEG
