#include "support/ImageFiles.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/Process.h"
#include "support/TempPdf.h"

namespace drawpdf::test {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t size)
{
    static_cast<Core::ByteArray*>(png_get_io_ptr(png))->append(data, size);
}

void flushNothing(png_structp) {}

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
                 spec.colorType, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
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

namespace {

Core::ByteArray saveProfile(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Core::ByteArray bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

// The tables go through sRGB: CMYK to RGB by the device formulas, then sRGB to Lab, and back.
struct CmykToLab {
    cmsHTRANSFORM transform;
};

cmsInt32Number sampleCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const auto* state = static_cast<CmykToLab*>(cargo);
    const double k = in[3] / 65535.0;
    double rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = (1.0 - in[i] / 65535.0) * (1.0 - k);
    cmsCIELab lab;
    cmsDoTransform(state->transform, rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    return TRUE;
}

cmsInt32Number sampleLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const auto* state = static_cast<CmykToLab*>(cargo);
    cmsCIELab lab;
    cmsLabEncoded2Float(&lab, in);
    double rgb[3];
    cmsDoTransform(state->transform, &lab, rgb, 1);
    double r = std::clamp(rgb[0], 0.0, 1.0), g = std::clamp(rgb[1], 0.0, 1.0), b = std::clamp(rgb[2], 0.0, 1.0);
    const double k = 1.0 - std::max({r, g, b});
    const auto level = [](double v) { return static_cast<cmsUInt16Number>(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5); };
    out[3] = level(k);
    for (int i = 0; i < 3; ++i) {
        const double v = i == 0 ? r : i == 1 ? g : b;
        out[i] = k >= 1.0 ? 0 : level((1.0 - v - k) / (1.0 - k));
    }
    return TRUE;
}

} // namespace

Core::ByteArray grayProfile()
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    const Core::ByteArray bytes = saveProfile(cmsCreateGrayProfile(cmsD50_xyY(), gamma));
    cmsFreeToneCurve(gamma);
    return bytes;
}

Core::ByteArray version4RgbProfile()
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(profile, 4.3);
    return saveProfile(profile);
}

Core::ByteArray cmykProfile()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    CmykToLab forward{cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0)};
    CmykToLab backward{cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0)};

    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());

    cmsPipeline* toPcs = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* toPcsTable = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
    cmsStageSampleCLut16bit(toPcsTable, sampleCmyk, &forward, 0);
    cmsPipelineInsertStage(toPcs, cmsAT_BEGIN, toPcsTable);
    cmsWriteTag(profile, cmsSigAToB0Tag, toPcs);

    cmsPipeline* fromPcs = cmsPipelineAlloc(nullptr, 3, 4);
    cmsStage* fromPcsTable = cmsStageAllocCLut16bit(nullptr, 9, 3, 4, nullptr);
    cmsStageSampleCLut16bit(fromPcsTable, sampleLab, &backward, 0);
    cmsPipelineInsertStage(fromPcs, cmsAT_BEGIN, fromPcsTable);
    cmsWriteTag(profile, cmsSigBToA0Tag, fromPcs);

    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", "drawpdf test CMYK");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);

    cmsPipelineFree(toPcs);
    cmsPipelineFree(fromPcs);
    cmsDeleteTransform(forward.transform);
    cmsDeleteTransform(backward.transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    return saveProfile(profile);
}

std::vector<ExtractedImage> extractImages(const std::string& pdfPath, const std::string& option,
                                          const std::string& password)
{
    ScratchDir scratch;
    std::vector<std::string> command{"pdfimages", option};
    if (!password.empty()) {
        command.push_back("-upw");
        command.push_back(password);
    }
    command.push_back(pdfPath);
    command.push_back((scratch.path() / "img").string());
    const ProcessResult result = runProcess(command);
    EXPECT_TRUE(result.succeeded() && result.err.empty()) << result.describe();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path()))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<ExtractedImage> images;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        images.push_back({file.filename().string(), Core::ByteArray(std::move(bytes))});
    }
    return images;
}

} // namespace drawpdf::test
