#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "drawpdf/core/ByteArray.h"

namespace drawpdf::test {

// A PNG written by libpng: rows as libpng takes them (packed samples, 16-bit big-endian).
struct PngFile {
    PngFile(int widthValue, int heightValue, int depth, int type, std::vector<std::uint8_t> rowBytes = {})
        : width(widthValue), height(heightValue), bitDepth(depth), colorType(type), rows(std::move(rowBytes))
    {
    }
    PngFile& interlace()
    {
        interlaced = true;
        return *this;
    }
    PngFile& withPalette(std::vector<std::uint8_t> rgb, std::vector<std::uint8_t> alpha = {})
    {
        palette = std::move(rgb);
        paletteAlpha = std::move(alpha);
        return *this;
    }
    PngFile& withTransparentGray(int level)
    {
        transparentGray = level;
        return *this;
    }
    PngFile& withProfile(Core::ByteArray profile)
    {
        iccProfile = std::move(profile);
        return *this;
    }

    int width;
    int height;
    int bitDepth;
    int colorType; // PNG_COLOR_TYPE_*
    std::vector<std::uint8_t> rows;
    bool interlaced = false;
    std::vector<std::uint8_t> palette; // RGB triplets
    std::vector<std::uint8_t> paletteAlpha;
    int transparentGray = -1;
    Core::ByteArray iccProfile;
};
Core::ByteArray writePng(const PngFile& png);

// A JPEG written by libjpeg from interleaved 8-bit samples of 1, 3 or 4 components. With the Adobe
// marker a CMYK file gets the APP14 marker under which readers take its samples as inverted.
struct JpegFile {
    JpegFile(int widthValue, int heightValue, int componentCount, std::vector<std::uint8_t> samples = {})
        : width(widthValue), height(heightValue), components(componentCount), pixels(std::move(samples))
    {
    }
    JpegFile& withAdobeMarker(bool on = true)
    {
        adobeMarker = on;
        return *this;
    }
    JpegFile& withProfile(Core::ByteArray profile)
    {
        iccProfile = std::move(profile);
        return *this;
    }

    int width;
    int height;
    int components;
    std::vector<std::uint8_t> pixels;
    bool adobeMarker = false;
    int quality = 100;
    Core::ByteArray iccProfile;
};
Core::ByteArray writeJpeg(const JpegFile& jpeg);

void writeFile(const std::filesystem::path& path, const Core::ByteArray& bytes);

// ICC profiles built with Little CMS: a gray profile of gamma 2.2 (version 4), and a CMYK output profile whose
// colorants mix naively (its tables go from CMYK to Lab through the device formulas).
Core::ByteArray grayProfile();
Core::ByteArray cmykProfile();
// sRGB as a profile of ICC version 4.3, which PDF 1.4 cannot read.
Core::ByteArray version4RgbProfile();

// The images of a PDF as `pdfimages` writes them with the given option ("-png", "-j", "-all"), in the
// order of its file names; password is the user password, if any. Fails the test when pdfimages fails.
struct ExtractedImage {
    std::string name; // "img-000.png"
    Core::ByteArray bytes;
};
std::vector<ExtractedImage> extractImages(const std::string& pdfPath, const std::string& option,
                                          const std::string& password = {});

} // namespace drawpdf::test
