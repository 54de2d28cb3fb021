#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawpdf/core/ByteArray.h"
#include "drawpdf/core/Export.h"
#include "drawpdf/core/Object.h"
#include "drawpdf/core/SmartPtr.h"
#include "drawpdf/core/Stream.h"
#include "drawpdf/core/String.h"
#include "drawpdf/drawing/Color.h"
#include "drawpdf/drawing/ColorSpace.h"
#include "drawpdf/drawing/ICCColorSpace.h"

namespace Drawing {

// An image's fields, private to the library.
struct ImageState;

// Where an image's pixels came from. The values are fixed: the document tests 4 for a JPEG picture,
// whose own file it may embed as it is.
enum class ImageFormat : int {
    Raw = 1,
    PNG = 2,
    JPEG = 4,
};

// Width and height in pixels.
struct ImageSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend constexpr bool operator==(const ImageSize&, const ImageSize&) noexcept = default;
};

// An alpha channel handed in with raw pixels: one gray sample per pixel, rows byte-aligned.
struct AlphaChannel {
    Core::ByteArray bytes;
    int bitsPerComponent = 8;
    // The samples hold transparency (0 opaque) rather than opacity.
    bool inverted = false;
};

// A picture the host draws: pixels in the layout of PDF image data (see Bitmap), a colour space, an
// optional alpha channel kept apart from the colour samples, and for a JPEG picture its own file.
//
// Images are immutable and may be drawn into several documents. A JPEG picture is read up to its
// pixels when it is made (size, components, the Adobe inversion marker, the ICC profile); its pixels are
// decoded on the first getPixelData, so a picture that is embedded as it is never gets decoded.
//
// Everything the library cannot embed is refused when the image is made, with a
// Core::InvalidArgumentException that says why (Core::IOException for a file that cannot be read):
// undecodable data, a colour space other than gray, RGB, CMYK, indexed or ICC-based, an empty palette,
// one of more than 256 colours or of mixed colour kinds, an ICC profile that Little CMS cannot read or
// whose colour space is not gray, RGB or CMYK with the image's component count, a size outside 1 to
// Bitmap::maxDimension or pixel data above Bitmap::maxDataSize. A PNG or JPEG file is also refused
// before anything is decoded when it declares more pixels than getMaxPixelCount or than its data can
// hold, and a JPEG file whose markers do not lead through a scan to its end marker.
class DRAWPDF_API Image : public Core::Object {
public:
    // PNG (gray, gray with alpha, RGB, RGBA, palette with or without tRNS, 1 to 16 bits, interlaced,
    // iCCP) or JPEG (gray, RGB, CMYK and Adobe's inverted CMYK, 8 bits, APP2 ICC profile), told apart by
    // their signatures. The path is UTF-8.
    static SmartPtr<Image> loadFromFile(const std::string& path);
    static SmartPtr<Image> loadFromFile(const Core::String& path);
    // The bytes of a PNG or JPEG file. A JPEG keeps them as its source bytes: move them in to avoid
    // the one copy.
    static SmartPtr<Image> loadFromBuffer(Core::ByteArray bytes);
    static SmartPtr<Image> loadFromStream(Core::IO::Stream& stream);

    // Raw pixels. Bits per component are 1, 2, 4, 8 or 16 (1 only for one-bit gray; 1 to 8 for an
    // indexed space). The pixel bytes are taken as they are: the document pads short data (with a
    // warning), so they are not size-checked here. The alpha channel must have the image's size and
    // enough bytes for it.
    static SmartPtr<Image> fromPixels(int width, int height, int bitsPerComponent, SmartPtr<ColorSpace> colorSpace,
        Core::ByteArray pixels, bool inverted = false);
    static SmartPtr<Image> fromPixels(int width, int height, int bitsPerComponent, SmartPtr<ColorSpace> colorSpace,
        Core::ByteArray pixels, AlphaChannel alpha, bool inverted = false);

    ~Image() override;

    // The most pixels (width x height) a PNG or JPEG file may declare, for the whole process; files
    // from users can then not make the library decode gigabytes. Raw pixels are the host's own and
    // are not counted. 0 restores the default.
    static constexpr std::uint64_t defaultMaxPixelCount = std::uint64_t(1) << 27;
    static void setMaxPixelCount(std::uint64_t count) noexcept;
    static std::uint64_t getMaxPixelCount() noexcept;

    // Identifies the picture for the document's image registry: equal content gives equal keys (a JPEG
    // picture by its file; other images by size, depth, colour space, inversion, pixels and alpha).
    // "Image|", 32 upper-case hex digits of a SHA-256 digest, "|"; it ends in a non-digit, so the
    // variant number a document appends cannot make two keys collide.
    virtual const Core::String& getHashKey() const;
    // The colour samples, getPixelDataSize bytes (raw pixels: as handed in). A JPEG is decoded on the
    // first call, which throws Core::InvalidArgumentException when its data turn out to be corrupt.
    virtual const Core::ByteArray& getPixelData() const;
    // The alpha samples (8 bits for PNG), empty when hasAlpha is false.
    virtual const Core::ByteArray& getAlphaData() const;
    virtual ImageSize getAlphaSize() const;
    virtual int getAlphaBitsPerComponent() const;
    virtual ImageSize getSize() const;
    virtual int getBitsPerComponent() const;
    // Device gray, one-bit gray, RGB or CMYK, a CIERGBColorSpace, an IndexedColorSpace or an
    // ICCColorSpace; never null.
    virtual SmartPtr<ColorSpace> getColorSpace() const;
    // The samples are stored inverted (an Adobe CMYK JPEG): a reader needs a /Decode of [1 0 ...].
    virtual bool isInverted() const;
    // An alpha channel exists; a PNG alpha channel that is opaque everywhere is dropped.
    virtual bool hasAlpha() const;
    virtual bool isAlphaInverted() const;

    ImageFormat getFormat() const noexcept;
    // The JPEG file of a JPEG picture, unchanged; empty for other formats.
    const Core::ByteArray& getBytes() const noexcept;
    bool hasSourceJpeg() const noexcept;

    int getWidth() const { return getSize().width; }
    int getHeight() const { return getSize().height; }
    // The colour space's type and component count (1 for indexed).
    ColorSpaceType getColorSpaceType() const { return getColorSpace()->getType(); }
    int getComponentCount() const { return getColorSpace()->getComponentCount(); }
    // The palette of an indexed image, empty otherwise.
    std::vector<SmartPtr<Color>> getPalette() const;
    // The profile of an ICC-based image or of an indexed image's ICC palette, or null.
    SmartPtr<ICCColorSpace> getICCProfile() const;
    // Bytes of colour data a row and in all (Bitmap::rowSize and Bitmap::dataSize of this image).
    std::uint64_t getRowSize() const;
    std::uint64_t getPixelDataSize() const;
    // False while a JPEG picture has not been decoded.
    bool isPixelDataLoaded() const noexcept;

protected:
    // For an image class of the host (or a test) that answers the virtual queries itself: the base is
    // one gray pixel of 8 bits, and its hash key is unique to the object unless the subclass gives one.
    Image();

private:
    explicit Image(std::unique_ptr<ImageState> state);
    static SmartPtr<Image> loadFromBytes(Core::ByteArray bytes, const Core::String& source, int line);
    void decodePixels() const;

    std::unique_ptr<ImageState> state_;
};

} // namespace Drawing
