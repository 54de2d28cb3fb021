// The demo's page of 3D and rich-media annotations: each shows a preview picture, drawn here pixel by
// pixel, until a viewer that can play its content activates it.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/Drawing.h"

using namespace Drawing;
using Drawing::PDF::PDFDocument;

namespace {

std::uint8_t level(double unit)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

void appendLittleEndian(Core::ByteArray& bytes, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The smallest U3D file ECMA-363 allows: its file header block and nothing else, an empty scene. A
// block is its type, data size and metadata size (U32 each), then the data, padded to four bytes; the
// header's data are the major and minor version (I16, 0 and 0), the profile identifier (U32, 0 for the
// base profile), the declaration size and the file size (U32 and U64, both the 36 bytes of this one
// block, since no declaration follows) and the character encoding (U32, 106 for UTF-8). All numbers are
// little-endian.
Core::ByteArray emptyU3DScene()
{
    constexpr std::uint32_t fileHeaderBlock = 0x00443355; // "U3D\0"
    constexpr std::uint32_t dataSize = 2 + 2 + 4 + 4 + 8 + 4;
    constexpr std::uint32_t fileSize = 12 + dataSize;
    Core::ByteArray bytes;
    appendLittleEndian(bytes, fileHeaderBlock, 4);
    appendLittleEndian(bytes, dataSize, 4);
    appendLittleEndian(bytes, 0, 4); // no metadata
    appendLittleEndian(bytes, 0, 2); // major version
    appendLittleEndian(bytes, 0, 2); // minor version
    appendLittleEndian(bytes, 0, 4); // base profile
    appendLittleEndian(bytes, fileSize, 4);
    appendLittleEndian(bytes, fileSize, 8);
    appendLittleEndian(bytes, 106, 4);
    return bytes;
}

// A lit sphere on a pale backdrop: what the model's preview shows.
SmartPtr<Image> spherePreview(int width, int height)
{
    const double radius = 0.4 * std::min(width, height);
    const double lx = -0.45, ly = -0.6, lz = 0.66; // light from the upper left, in front
    Core::ByteArray pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - width / 2.0) / radius, dy = (y + 0.5 - height / 2.0) / radius;
            const double d2 = dx * dx + dy * dy;
            if (d2 >= 1.0) {
                const double shade = 0.93 - 0.12 * y / height;
                pixels.append(Core::ByteArray{level(shade), level(shade), level(shade + 0.05)});
                continue;
            }
            const double dz = std::sqrt(1.0 - d2);
            const double diffuse = std::max(0.0, dx * lx + dy * ly + dz * lz);
            const double specular = std::pow(std::max(0.0, 2 * diffuse * dz - lz), 24);
            const double light = 0.18 + 0.82 * diffuse;
            pixels.append(Core::ByteArray{level(0.85 * light + specular), level(0.38 * light + specular),
                                          level(0.16 * light + specular)});
        }
    }
    return Image::fromPixels(width, height, 8, ColorSpace::getDeviceRGB(), std::move(pixels));
}

// A play button on a dark backdrop: what the clip's preview shows.
SmartPtr<Image> playPreview(int width, int height)
{
    const double cx = width / 2.0, cy = height / 2.0, radius = 0.3 * std::min(width, height);
    Core::ByteArray pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double px = x + 0.5 - cx, py = y + 0.5 - cy;
            // The triangle points right: |py| shrinks to 0 from its left edge to its tip.
            const double left = -0.45 * radius, tip = 0.6 * radius;
            const bool triangle = px >= left && px <= tip && std::fabs(py) <= 0.55 * radius * (tip - px) / (tip - left);
            const bool disc = px * px + py * py <= radius * radius;
            if (triangle)
                pixels.append(Core::ByteArray{255, 255, 255});
            else if (disc)
                pixels.append(Core::ByteArray{200, 40, 40});
            else
                pixels.append(Core::ByteArray{level(0.12 + 0.1 * y / height), level(0.14 + 0.1 * y / height), 40});
        }
    }
    return Image::fromPixels(width, height, 8, ColorSpace::getDeviceRGB(), std::move(pixels));
}

void caption(PDFDocument& doc, float size, const char16_t* text, float x, float y)
{
    doc.setFont(makeSmart<Font>(u"DejaVu Sans", size));
    doc.drawText(text, 0, x, y, 0.0f, false);
}

} // namespace

void drawAnnotationsPage(PDFDocument& doc)
{
    doc.startPage(SizeF(595, 842));
    doc.setTransform(Matrix()); // lay out from the top left, y growing downwards
    doc.setClip({});
    doc.setStroke(nullptr);
    doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(20, 20, 60)));
    caption(doc, 24, u"3D and rich-media annotations", 40, 60);

    // Viewers with 3D support show the model when it is clicked; every other viewer shows the preview.
    const auto model = makeSmart<Object3D>(emptyU3DScene(), spherePreview(320, 240), u"CAD");
    doc.draw3DObject(model, 60, 110, 240, 180);
    doc.setFill(makeSmart<SolidColorBrush>(Color::fromRGB(0, 0, 0)));
    caption(doc, 11, u"A 3D annotation, in CAD lighting.", 320, 130);
    caption(doc, 9, u"Its U3D data: a minimal valid file (ECMA-363), the", 320, 150);
    caption(doc, 9, u"file header block alone, an empty scene. The sphere", 320, 162);
    caption(doc, 9, u"is the preview picture, drawn pixel by pixel.", 320, 174);

    // The clip starts when the user clicks it, with two variables handed to the movie.
    const Core::ByteArray placeholder = Core::ByteArray::fromString("drawpdf demo placeholder bytes, not a Flash movie");
    const auto clip = makeSmart<MediaObject>(placeholder, playPreview(320, 180),
                                             MediaParameterList{{u"quality", u"high"}, {u"loop", u"true"}},
                                             MediaPlayOption::ExplicitActivation);
    doc.drawMediaObject(clip, 60, 330, 240, 135);
    caption(doc, 11, u"A rich-media annotation, activated by a click.", 320, 350);
    caption(doc, 9, u"Its media file: placeholder bytes, labelled as such,", 320, 370);
    caption(doc, 9, u"not a movie; embedded as movie<n> with the FlashVars", 320, 382);
    caption(doc, 9, u"quality=high,loop=true.", 320, 394);
    doc.endPage();
}
