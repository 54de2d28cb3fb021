#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "document/PDFResource.h"
#include "drawpdf/drawing/Bitmap.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/ColorSpace.h"
#include "drawpdf/drawing/Image.h"

namespace Drawing::PDF {

class CIERGBColorSpaceObj;
class PDFAlphaResource;
class PDFICCColorProfileResource;
class PDFStreamObject;

// How an image's samples are compressed in the file.
enum class ImageCompression : std::int32_t {
    None = 0,        // not chosen yet
    Flate = 1,       // the bitmap's bytes through deflate
    JpegEncoded = 2, // the bitmap through the JPEG encoder
    SourceJpeg = 3,  // the picture's own JPEG file, unchanged
};

// One image XObject (ISO 32000-1, 8.9.5): a picture the host draws, read, checked and converted once
// per document. Construction decides everything (grayscale, the PDF/A and PDF/X conversions, pass-through
// of a JPEG file, compression, soft mask); writing only frames the result. The page that uses the image
// first writes it, and its samples are released then.
class PDFImageResource : public PDFResource {
public:
    // Reads the picture and decides how it is embedded; writes nothing and, when it throws, numbers
    // nothing. A picture the writer cannot represent (unknown colour space, unusable palette or profile,
    // size out of range) is refused with Core::InvalidArgumentException; a null image throws
    // Core::NullPointerException.
    PDFImageResource(PDFTrailer* trailer, const SmartPtr<Drawing::Image>& image, std::int32_t variant);
    ~PDFImageResource() override;

    // The registry key of an image drawn with a variant. The separator keeps a hash key that ends in
    // digits from meeting another one with a longer variant.
    static Core::String makeKey(const Core::String& hashKey, std::int32_t variant);
    Core::String getKey() const override { return key_; }

    // The image object, then the objects it owns: palette, CalRGB space, ICC space, soft mask. Only the
    // first call writes.
    void write(SmartPtr<PDFStream> out) override;

    // The picture's samples, exactly as many bytes as its size needs: short data are padded with zeros
    // (warning 24024), extra bytes are left out.
    static Core::ByteArray readPixelData(const SmartPtr<Drawing::Image>& image);
    // Whether the picture's JPEG file can be embedded as it is under the document's standard.
    bool canKeepSourceJpeg(const SmartPtr<Drawing::Image>& image) const;

    ImageCompression getCompression() const noexcept { return compression_; }
    // The space of the embedded samples, after any conversion.
    const SmartPtr<Drawing::ColorSpace>& getColorSpace() const noexcept { return colorSpace_; }
    std::int32_t getBitsPerComponent() const noexcept { return bitsPerComponent_; }
    bool isInverted() const noexcept { return inverted_; }
    std::int32_t getWidth() const noexcept { return width_; }
    std::int32_t getHeight() const noexcept { return height_; }
    std::int32_t getVariant() const noexcept { return variant_; }
    const SmartPtr<PDFAlphaResource>& getSoftMask() const noexcept { return softMask_; }
    bool isWritten() const noexcept { return written_; }

protected:
    // A soft mask: gray samples of its own, no key, no variant, never registered.
    PDFImageResource(PDFTrailer* trailer, SmartPtr<Drawing::Bitmap> bitmap, ImageCompression compression);

    // Exactly `required` bytes of the given ones: zeros after short data (warning 24024), extra bytes left
    // out.
    static Core::ByteArray exactBytes(const Core::ByteArray& given, std::uint64_t required);

    // The /ColorSpace entry and the /Decode array, making the objects the entry refers to.
    void writeColorSpace(PDFStream& out);

private:
    // Takes the samples to embed and their description from a bitmap.
    void hold(SmartPtr<Drawing::Bitmap> bitmap);
    void writeDecode(PDFStream& out, int componentCount, std::string_view lineEnd);
    void writePalette(PDFStream& out);

    SmartPtr<Drawing::ColorSpace> colorSpace_;
    std::int32_t bitsPerComponent_ = 0;
    bool inverted_ = false;
    // The grayscale setting when the image was made: the data and the dictionary follow the same decision.
    bool grayscale_ = false;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<SmartPtr<Drawing::Color>> palette_;
    ImageCompression compression_ = ImageCompression::None;
    SmartPtr<PDFStreamObject> paletteStream_;
    SmartPtr<CIERGBColorSpaceObj> calRGBSpace_;
    SmartPtr<PDFICCColorProfileResource> iccProfile_;
    SmartPtr<PDFAlphaResource> softMask_;
    // The samples: a bitmap for Flate and the JPEG encoder, or the picture itself when its JPEG file is
    // embedded, so that file is never copied. Both are released once the image is written.
    SmartPtr<Drawing::Bitmap> bitmap_;
    SmartPtr<Drawing::Image> source_;
    std::int32_t variant_ = 0;
    Core::String key_;
    bool written_ = false;
};

} // namespace Drawing::PDF
