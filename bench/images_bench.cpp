// Embedding large images: raw RGB through Flate or the JPEG encoder, and a JPEG file passed through.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/Image.h"
#include "platform/codec/JPEGImage.h"

namespace {

using namespace Drawing;
using Drawing::PDF::PDFDocument;

constexpr int side = 2000;

// Discards what it is given but counts it, so the figures are the library's own.
struct NullStream : Core::IO::Stream {
    void write(const std::uint8_t*, std::size_t, std::size_t count) override { size += count; }
    std::int64_t seek(std::int64_t, Core::IO::SeekOrigin) override { return static_cast<std::int64_t>(size); }
    std::size_t read(std::uint8_t*, std::size_t) override { return 0; }
    std::size_t size = 0;
};

// Smooth gradients with a little noise, closer to a photograph than flat colour or pure noise.
Core::ByteArray photoLikePixels()
{
    Core::ByteArray pixels(static_cast<std::size_t>(side) * side * 3);
    std::uint32_t noise = 12345;
    std::size_t i = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int jitter = static_cast<int>(noise >> 29) - 4;
            pixels[i++] = static_cast<std::uint8_t>(std::clamp(x * 255 / side + jitter, 0, 255));
            pixels[i++] = static_cast<std::uint8_t>(std::clamp(y * 255 / side + jitter, 0, 255));
            pixels[i++] = static_cast<std::uint8_t>(std::clamp((x + y) * 255 / (2 * side) - jitter, 0, 255));
        }
    }
    return pixels;
}

const SmartPtr<Image>& rawImage()
{
    static const SmartPtr<Image> image =
        Image::fromPixels(side, side, 8, ColorSpace::getDeviceRGB(), photoLikePixels());
    return image;
}

const SmartPtr<Image>& jpegImage()
{
    static const SmartPtr<Image> image = Image::loadFromBuffer(JPEG::JPEGImage::compress(
        makeSmart<Bitmap>(side, side, 3, ColorSpace::getDeviceRGB(), photoLikePixels(), 8, false), 85));
    return image;
}

void embed(benchmark::State& state, const SmartPtr<Image>& image, const char* compression)
{
    PDF::PDFSettings settings;
    settings.imageCompression = Core::String::fromAscii(compression);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto sink = makeSmart<NullStream>();
        PDFDocument doc(sink, settings);
        doc.startDocument();
        doc.startPage(SizeF(side, side));
        doc.drawImage(image, 0, 0, side, side, 0);
        doc.endPage();
        doc.endDocument();
        bytes = sink->size;
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["Mpixel/s"] = benchmark::Counter(
        static_cast<double>(side) * side / 1e6 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void rgbFlate(benchmark::State& state)
{
    embed(state, rawImage(), "Flate");
}
BENCHMARK(rgbFlate)->Unit(benchmark::kMillisecond);

void rgbJpegEncoded(benchmark::State& state)
{
    embed(state, rawImage(), "JPEG");
}
BENCHMARK(rgbJpegEncoded)->Unit(benchmark::kMillisecond);

void jpegPassThrough(benchmark::State& state)
{
    embed(state, jpegImage(), "Flate");
}
BENCHMARK(jpegPassThrough)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
