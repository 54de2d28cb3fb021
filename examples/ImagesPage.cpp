// The demo's page of images and ICC colours.
#include <cmath>
#include <cstdint>
#include <vector>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/core/Application.h"
#include "drawpdf/drawing/Drawing.h"
#include "drawpdf/drawing/ICCColor.h"
#include "drawpdf/drawing/Image.h"
#include "drawpdf/drawing/IndexedColorSpace.h"

using namespace Drawing;
using Drawing::PDF::PDFDocument;

namespace {

std::uint8_t level(double unit)
{
    return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(unit, 0.0), 1.0) * 255.0));
}

// Hue across, lightness down.
SmartPtr<Image> rainbow(int width, int height)
{
    Core::ByteArray pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const double light = 1.0 - 0.7 * y / height;
        for (int x = 0; x < width; ++x) {
            const double hue = 6.0 * x / width;
            const double r = std::fabs(hue - 3.0) - 1.0, g = 2.0 - std::fabs(hue - 2.0), b = 2.0 - std::fabs(hue - 4.0);
            pixels.push_back(level(r * light));
            pixels.push_back(level(g * light));
            pixels.push_back(level(b * light));
        }
    }
    return Image::fromPixels(width, height, 8, ColorSpace::getDeviceRGB(), std::move(pixels));
}

// An orange disc whose edge fades out, as a soft mask.
SmartPtr<Image> fadingDisc(int size)
{
    Core::ByteArray pixels, alpha;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) / size - 0.5, dy = (y + 0.5) / size - 0.5;
            const double distance = std::sqrt(dx * dx + dy * dy) * 2.0;
            pixels.append(Core::ByteArray{240, 120, 20});
            alpha.push_back(level(1.0 - distance));
        }
    }
    return Image::fromPixels(size, size, 8, ColorSpace::getDeviceRGB(), std::move(pixels),
                             AlphaChannel{std::move(alpha), 8, false});
}

// Sixteen palette colours, two 4-bit indices a byte.
SmartPtr<Image> paletteTiles()
{
    std::vector<SmartPtr<Color>> palette;
    for (int i = 0; i < 16; ++i)
        palette.push_back(Color::fromRGB(level(i / 15.0), level(0.3 + 0.04 * i), level(1.0 - i / 15.0)));
    Core::ByteArray indices;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; x += 2)
            indices.push_back(static_cast<std::uint8_t>((y * 4 + x) << 4 | (y * 4 + x + 1)));
    return Image::fromPixels(4, 4, 4, makeSmart<IndexedColorSpace>(std::move(palette)), std::move(indices));
}

// A one-bit checkerboard, 8 x 8.
SmartPtr<Image> checkerboard()
{
    Core::ByteArray rows;
    for (int y = 0; y < 8; ++y)
        rows.push_back(y % 2 ? 0x55 : 0xAA);
    return Image::fromPixels(8, 8, 1, ColorSpace::getDeviceOneBitGray(), std::move(rows));
}

} // namespace

void drawImagesPage(PDFDocument& doc)
{
    doc.startPage(SizeF(595.276f, 841.89f));
    doc.setTransform(Matrix()); // lay out from the top left, y growing downwards
    doc.setClip({});
    doc.setStroke(nullptr);
    doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(20, 20, 60)));
    doc.setFont(makeSmart<Font>(u"DejaVu Sans", 20));
    doc.drawText(u"Images: scaled, masked, paletted and in ICC colours", 0, 50, 38, 0, false);

    // An image is placed at its pixel size; the transformation scales it. One picture drawn three times is
    // embedded once.
    const SmartPtr<Image> colours = rainbow(256, 96);
    doc.drawImage(colours, 50, 50, 256, 96, 0);
    doc.setTransform(Matrix(0.5f, 0, 0, 0.5f, 330, 50));
    doc.drawImage(colours, 0, 0, 256, 96, 0);
    doc.setTransform(Matrix(0.25f, 0, 0, 0.25f, 330, 110));
    doc.drawImage(colours, 0, 0, 256, 96, 0);

    // A soft mask over stripes.
    doc.setTransform(Matrix());
    for (int i = 0; i < 6; ++i) {
        doc.setFill(makeSmart<SolidColorBrush>(i % 2 ? Color::fromRGB(30, 60, 160) : Color::fromRGB(240, 240, 240)));
        doc.drawRectangle(50.0f + 40.0f * i, 180, 40, 160, 0, 0);
    }
    doc.drawImage(fadingDisc(140), 100, 190, 140, 140, 0);

    // A palette image and a one-bit image, enlarged.
    doc.setTransform(Matrix(20, 0, 0, 20, 330, 180));
    doc.drawImage(paletteTiles(), 0, 0, 4, 4, 0);
    doc.setTransform(Matrix(10, 0, 0, 10, 430, 180));
    doc.drawImage(checkerboard(), 0, 0, 8, 8, 0);

    // ICC-based colours: a fill in Adobe RGB (1998) and an image in the same profile, which readers with
    // colour management show through the profile.
    doc.setTransform(Matrix());
    const SmartPtr<Core::IO::Stream> profileStream = Core::Application::loadNonEncryptedResource(u"AdobeRGB1998.icc");
    const auto adobe = makeSmart<ICCColorSpace>(Core::ByteArray::loadFromStream(*profileStream));
    for (int i = 0; i < 5; ++i) {
        const float g = 0.2f * i;
        doc.setFill(
            makeSmart<SolidColorBrush>(makeSmart<ICCColor>(adobe, std::initializer_list<float>{0.1f, g, 1.0f - g})));
        doc.drawRectangle(50.0f + 60.0f * i, 380, 50, 50, 0, 0);
    }
    Core::ByteArray samples;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 250; ++x)
            samples.append(Core::ByteArray{level(x / 250.0), 200, level(y / 50.0)});
    doc.drawImage(Image::fromPixels(250, 50, 8, adobe, std::move(samples)), 50, 450, 250, 50, 0);

    doc.endPage();
}
