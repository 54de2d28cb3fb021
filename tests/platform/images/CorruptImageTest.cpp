/*
 * Feeds damaged PNG, JPEG and ICC data to the image loader and demands one of two outcomes: a
 * library exception with a message, or an image that can be drawn into a PDF that passes the
 * reader check. Generators cut a good file at many offsets or flip bits, and header patchers make
 * small files declare huge sizes. Further tests tell the refusals apart by message number and
 * text. The pixel limit is shared by the whole process, so the test that changes it must put the
 * default back.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/Documents.h"
#include "support/ImageFiles.h"
#include "support/ReaderCheck.h"
#include "drawpdf/core/Exception.h"
#include "drawpdf/drawing/Image.h"
#include "platform/codec/DefaultProfiles.h"

using namespace Drawing;
using drawpdf::test::JpegFile;
using drawpdf::test::PngFile;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Repeatable pseudo-noise: the first samples are 0, 138 and 25, and since 251 is prime the pattern
// repeats only after 251 samples. The same input in each run keeps the offsets of a failure
// reproducible.
Bytes noise(std::size_t size)
{
    Bytes samples(size);
    for (std::size_t i = 0; i < size; ++i)
        samples[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    return samples;
}

// The name serves as trace text and also as data: expectRefusedOrReadable recognises a shortened
// file by the prefix "cut", so the generators must keep that wording.
struct Corrupted {
    std::string name;
    Core::ByteArray bytes;
};

// Cuts at many offsets, and single bit flips through the first `flipped` bytes (the headers, where a
// flip changes what the file declares rather than what a pixel looks like).
std::vector<Corrupted> corruptionsOf(const Core::ByteArray& good, std::size_t flipped)
{
    std::vector<Corrupted> out;
    // Gives at least 40 cuts for files of 40 bytes or more, starting with the empty file. For 1000
    // bytes the step is 25 and the cuts are 0, 25 and so on to 975.
    const std::size_t step = std::max<std::size_t>(1, good.size() / 40);
    for (std::size_t cut = 0; cut < good.size(); cut += step) {
        Core::ByteArray bytes = good;
        bytes.resize(cut);
        out.push_back({"cut at " + std::to_string(cut), std::move(bytes)});
    }
    // The steps may miss the very end, where a loader is most easily fooled, so the last one and
    // two bytes are dropped as well. The input must have at least two bytes, or the unsigned
    // subtraction would wrap.
    for (std::size_t cut : {good.size() - 1, good.size() - 2}) {
        Core::ByteArray bytes = good;
        bytes.resize(cut);
        out.push_back({"cut at " + std::to_string(cut), std::move(bytes)});
    }
    for (std::size_t at = 0; at < std::min(flipped, good.size()); ++at) {
        Core::ByteArray bytes = good;
        // The flipped bit moves with the offset, so byte 0 loses or gains bit 0 and byte 9 bit 1,
        // and different bits of neighbouring fields are hit.
        bytes[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
        out.push_back({"bit flip at " + std::to_string(at), std::move(bytes)});
    }
    return out;
}

// Every corrupted file is refused with a library exception, or accepted and then drawn into a file
// that every reader opens without a word. Returns how many were refused.
int expectRefusedOrReadable(const std::vector<Corrupted>& inputs, bool cutsAreRefused)
{
    std::vector<SmartPtr<Image>> accepted;
    int refused = 0;
    for (const Corrupted& input : inputs) {
        SCOPED_TRACE(input.name);
        try {
            SmartPtr<Image> image = Image::loadFromBuffer(input.bytes);
            // A decoded image has its pixels; a pass-through JPEG is embedded as it is.
            EXPECT_FALSE(image->getSize().width == 0);
            accepted.push_back(std::move(image));
            EXPECT_FALSE(cutsAreRefused && input.name.starts_with("cut")) << "a cut file was accepted";
        } catch (const Core::Exception& error) {
            EXPECT_FALSE(error.getMessage().empty());
            ++refused;
        }
    }
    // Draws each accepted image on its own page, page n showing accepted[n], so one document and
    // one reader run cover them all. With nothing accepted there would be no page to check.
    if (!accepted.empty()) {
        const std::vector<Drawing::SizeF> pages(accepted.size(), Drawing::SizeF{40, 40});
        drawpdf::test::checkPdf(drawpdf::test::writeDocument(
            pages, [&](Drawing::PDF::PDFDocument& doc, int page) { doc.drawImage(accepted[page], 0, 0, 40, 40, 0); }));
    }
    return refused;
}

// Bitwise CRC-32 as PNG chunks use it, with the register starting at all ones and inverted at the
// end. No table is needed for the 17 bytes checked here.
std::uint32_t crc32Of(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the low size bytes of value, highest first, as PNG and JPEG store their numbers. With
// size 2, 13592 (0x3518) is written as 0x35, 0x18. The range must already exist, since nothing is
// grown.
void putBig(Core::ByteArray& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
}

// The PNG with another size in its IHDR chunk, whose CRC is made right again.
Core::ByteArray pngDeclaring(const Core::ByteArray& png, std::uint32_t width, std::uint32_t height)
{
    Core::ByteArray bytes = png;
    putBig(bytes, 16, width, 4);
    putBig(bytes, 20, height, 4);
    // The signature takes 8 bytes and the chunk length 4, so the type starts at 12. The CRC covers
    // the 4 type bytes and 13 data bytes, 17 in all, and is stored right behind them at 29.
    // Without this the file would be refused for its checksum and not for its size.
    putBig(bytes, 29, crc32Of(bytes.data() + 12, 17), 4);
    return bytes;
}

// The JPEG with another size in its baseline frame header.
Core::ByteArray jpegDeclaring(const Core::ByteArray& jpeg, std::uint16_t width, std::uint16_t height)
{
    Core::ByteArray bytes = jpeg;
    // The search starts behind the two-byte start marker. After FF C0 come a two-byte length and
    // one precision byte, so the height is at offset 5 and the width at 7, height first.
    for (std::size_t at = 2; at + 9 < bytes.size(); ++at)
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) {
            putBig(bytes, at + 5, height, 2);
            putBig(bytes, at + 7, width, 2);
            return bytes;
        }
    ADD_FAILURE() << "no baseline frame header";
    return bytes;
}

// Runs the call and gives the message number of its InvalidArgumentException, or -1 when nothing
// is thrown, so that a missing refusal shows up as a mismatch. Other exception types pass through
// to the test.
int messageOf(const std::function<void()>& make)
{
    try {
        make();
    } catch (const Core::InvalidArgumentException& error) {
        return error.getMessageNumber();
    }
    return -1;
}

} // namespace

TEST(CorruptImage, PngIsRefusedOrReadable)
{
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        PngFile file(24, 16, 8, PNG_COLOR_TYPE_RGB, noise(24 * 16 * 3));
        if (interlaced)
            file.interlace();
        const Core::ByteArray good = drawpdf::test::writePng(file);
        // libpng needs IEND, so no cut file gets through.
        EXPECT_GT(expectRefusedOrReadable(corruptionsOf(good, 60), true), 40);
    }
}

TEST(CorruptImage, JpegIsRefusedOrReadable)
{
    for (const int components : {1, 3, 4}) {
        SCOPED_TRACE(components);
        const Core::ByteArray good = drawpdf::test::writeJpeg(
            JpegFile(32, 16, components, noise(32 * 16 * static_cast<std::size_t>(components))));
        // The headers end where the scan's data start; flips there change what the file declares.
        std::size_t scanData = 0;
        for (std::size_t at = 2; at + 3 < good.size() && scanData == 0; ++at)
            if (good[at] == 0xFF && good[at + 1] == 0xDA)
                scanData = at + 2 + (std::size_t(good[at + 2]) << 8 | good[at + 3]);
        ASSERT_GT(scanData, 0u);
        // A pass-through JPEG must be whole: every cut is refused, whatever its offset.
        EXPECT_GT(expectRefusedOrReadable(corruptionsOf(good, scanData), true), 40);
    }
}

TEST(CorruptImage, DeclaredSizesTheDataCannotHoldAreRefusedBeforeDecoding)
{
    const Core::ByteArray png = drawpdf::test::writePng(PngFile(1, 1, 8, PNG_COLOR_TYPE_GRAY, {7}));
    const Core::ByteArray jpeg = drawpdf::test::writeJpeg(JpegFile(16, 16, 4, noise(16 * 16 * 4)));
    struct Case {
        const char* name;
        Core::ByteArray bytes;
        int message;
    };
    // 24070 marks a size over the pixel limit and 24071 one that the data cannot hold. 13592 x
    // 21504 is about 292 million pixels and over the default limit, while 10000 x 10000, 100
    // million, is under it. The 1 x 100000 PNG has few pixels, but its rows with their filter
    // bytes would still need 200000 bytes out of a stream written for one pixel.
    const Case cases[] = {
        // Tens of bytes declaring gigabytes: over the pixel limit.
        {"PNG of 46000 x 46000", pngDeclaring(png, 46000, 46000), 24070},
        {"CMYK JPEG of 13592 x 21504", jpegDeclaring(jpeg, 13592, 21504), 24070},
        // Under the limit, but far more than the data can code.
        {"PNG of 10000 x 10000", pngDeclaring(png, 10000, 10000), 24071},
        {"PNG of 1 x 100000", pngDeclaring(png, 1, 100000), 24071},
        {"JPEG of 8000 x 8000", jpegDeclaring(jpeg, 8000, 8000), 24071},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf([&] { Image::loadFromBuffer(c.bytes); }), c.message);
    }

    // A few bytes can code many pixels, and such a file is still taken.
    const SmartPtr<Image> flat =
        Image::loadFromBuffer(drawpdf::test::writePng(PngFile(2000, 2000, 8, PNG_COLOR_TYPE_GRAY, Bytes(4000000, 9))));
    EXPECT_EQ(flat->getPixelData().size(), 4000000u);
}

TEST(CorruptImage, HostLimitsThePixelsOfAFile)
{
    const Core::ByteArray png = drawpdf::test::writePng(PngFile(20, 10, 8, PNG_COLOR_TYPE_GRAY, Bytes(200, 1)));
    const Core::ByteArray jpeg = drawpdf::test::writeJpeg(JpegFile(20, 10, 3, Bytes(600, 1)));
    // Holds only if no earlier test in the process left another limit behind.
    EXPECT_EQ(Image::getMaxPixelCount(), Image::defaultMaxPixelCount);

    // Both files have 20 x 10 = 200 pixels. A limit of 199 refuses them and 200 below accepts
    // them, so the limit itself is still allowed.
    Image::setMaxPixelCount(199);
    EXPECT_EQ(messageOf([&] { Image::loadFromBuffer(png); }), 24070);
    EXPECT_EQ(messageOf([&] { Image::loadFromBuffer(jpeg); }), 24070);
    try {
        Image::loadFromBuffer(jpeg);
    } catch (const Core::Exception& error) {
        EXPECT_EQ(error.getMessage().toUtf8(),
                  "The image in memory declares 20 x 10 pixels, more than the 199 an image may have "
                  "(Image::setMaxPixelCount).");
    }
    // The host's own pixels are not a file from a user.
    EXPECT_NO_THROW(Image::fromPixels(20, 10, 8, ColorSpace::getDeviceGray(), Core::ByteArray(200)));

    Image::setMaxPixelCount(200);
    EXPECT_NO_THROW(Image::loadFromBuffer(png));
    EXPECT_NO_THROW(Image::loadFromBuffer(jpeg));
    // Zero stands for the default. The setting is static, so leaving 200 in place would make later
    // tests refuse ordinary images.
    Image::setMaxPixelCount(0);
    EXPECT_EQ(Image::getMaxPixelCount(), Image::defaultMaxPixelCount);
}

TEST(CorruptImage, CutJpegNamesItsFileAndWhy)
{
    drawpdf::test::ScratchDir dir;
    Core::ByteArray bytes = drawpdf::test::writeJpeg(JpegFile(64, 64, 1, noise(64 * 64)));
    bytes.resize(bytes.size() / 2);
    const auto path = dir.path() / "cut.jpg";
    drawpdf::test::writeFile(path, bytes);
    try {
        Image::loadFromFile(path.string());
        ADD_FAILURE() << "a cut JPEG file was accepted";
    } catch (const Core::InvalidArgumentException& error) {
        EXPECT_EQ(error.getMessageNumber(), 24072);
        // An image loaded by path is named in the message, whereas one loaded from a buffer is
        // called the image in memory.
        EXPECT_EQ(error.getMessage().toUtf8(),
                  "The JPEG image file \"" + path.string() + "\" is incomplete or corrupt: the file ends inside a scan.");
    }

    // The end marker alone, with no scan before it.
    Core::ByteArray noScan = drawpdf::test::writeJpeg(JpegFile(8, 8, 1, noise(64)));
    for (std::size_t at = 2; at + 1 < noScan.size(); ++at)
        if (noScan[at] == 0xFF && noScan[at + 1] == 0xDA) {
            // Cuts right before the scan header and adds the end marker FF D9, so the file ends
            // properly but codes no pixels. The loop must stop here, as it would otherwise go on
            // searching the changed bytes.
            noScan.resize(at);
            noScan.append(Core::ByteArray{0xFF, 0xD9});
            break;
        }
    EXPECT_THROW(Image::loadFromBuffer(noScan), Core::InvalidArgumentException);
}

TEST(CorruptImage, IccProfileIsRefusedOrReadable)
{
    struct Profile {
        const char* name;
        Core::ByteArray bytes;
        int components;
    };
    const Profile profiles[] = {
        {"RGB matrix", Core::DefaultProfiles::adobeRGB1998(), 3},
        {"gray curve", drawpdf::test::grayProfile(), 1},
        {"CMYK tables", drawpdf::test::cmykProfile(), 4},
    };
    for (const Profile& profile : profiles) {
        SCOPED_TRACE(profile.name);
        // Zero flipped bytes asks for the cuts only; the flips are added below, spread over the
        // whole profile and not just its beginning.
        std::vector<Corrupted> inputs = corruptionsOf(profile.bytes, 0);
        // Flips through the header, the tag directory and the tags.
        const std::size_t step = std::max<std::size_t>(1, profile.bytes.size() / 300);
        for (std::size_t at = 0; at < profile.bytes.size(); at += step) {
            Core::ByteArray bytes = profile.bytes;
            // The mask is never zero, so the byte always changes: 0x81 flips two bits at offsets
            // divisible by 8, and the shifted mask flips one bit elsewhere, for example 0x40 at
            // offset 1.
            bytes[at] ^= static_cast<std::uint8_t>(0x81u >> (at % 8));
            inputs.push_back({"bit flip at " + std::to_string(at), std::move(bytes)});
        }
        std::vector<SmartPtr<Image>> accepted;
        for (const Corrupted& input : inputs) {
            SCOPED_TRACE(input.name);
            try {
                // Four pixels need 4 * components samples. Building the colour space and building
                // the image both happen inside the try block, so either of them may refuse the
                // profile.
                accepted.push_back(Image::fromPixels(2, 2, 8, makeSmart<ICCColorSpace>(input.bytes),
                    Core::ByteArray(Bytes(4 * static_cast<std::size_t>(profile.components), 90))));
            } catch (const Core::Exception& error) {
                EXPECT_FALSE(error.getMessage().empty());
            }
        }
        // If each input were refused, the document would have no pages and the reader check would
        // prove nothing. Unlike for the image files, no number of refusals is demanded.
        ASSERT_FALSE(accepted.empty());
        const std::vector<Drawing::SizeF> pages(accepted.size(), Drawing::SizeF{20, 20});
        drawpdf::test::checkPdf(drawpdf::test::writeDocument(
            pages, [&](Drawing::PDF::PDFDocument& doc, int page) { doc.drawImage(accepted[page], 0, 0, 20, 20, 0); }));
    }
}
