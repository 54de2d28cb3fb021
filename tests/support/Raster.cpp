#include "support/Raster.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/Process.h"
#include "support/TempPdf.h"

namespace drawpdf::test {

namespace {

// Reads the next header number of a PNM file, skipping white space and '#' comments.
bool readHeaderNumber(std::string_view bytes, std::size_t& pos, int& value)
{
    for (;;) {
        while (pos < bytes.size() && (bytes[pos] == ' ' || bytes[pos] == '\t' || bytes[pos] == '\n' ||
                                      bytes[pos] == '\r'))
            ++pos;
        if (pos < bytes.size() && bytes[pos] == '#') {
            while (pos < bytes.size() && bytes[pos] != '\n')
                ++pos;
            continue;
        }
        break;
    }
    std::size_t start = pos;
    value = 0;
    while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9' && value < 1'000'000)
        value = value * 10 + (bytes[pos++] - '0');
    return pos > start;
}

} // namespace

int Rgb::distance(const Rgb& other) const noexcept
{
    return std::max({std::abs(r - other.r), std::abs(g - other.g), std::abs(b - other.b)});
}

std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << '{' << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << '}';
}

Raster Raster::fromPnm(std::string_view bytes)
{
    Raster raster;
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '6' && bytes[1] != '5'))
        return raster;
    const int channels = bytes[1] == '6' ? 3 : 1;
    std::size_t pos = 2;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    if (!readHeaderNumber(bytes, pos, width) || !readHeaderNumber(bytes, pos, height) ||
        !readHeaderNumber(bytes, pos, maxValue) || maxValue != 255 || pos >= bytes.size())
        return raster;
    ++pos; // the single white-space character before the samples
    const std::size_t count = std::size_t(width) * std::size_t(height);
    if (bytes.size() - pos < count * channels)
        return raster;
    raster.width_ = width;
    raster.height_ = height;
    raster.rgb_.resize(count * 3);
    const auto* samples = reinterpret_cast<const std::uint8_t*>(bytes.data() + pos);
    if (channels == 3) {
        std::copy(samples, samples + count * 3, raster.rgb_.begin());
    } else {
        for (std::size_t i = 0; i < count; ++i)
            raster.rgb_[3 * i] = raster.rgb_[3 * i + 1] = raster.rgb_[3 * i + 2] = samples[i];
    }
    return raster;
}

Rgb Raster::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside a " +
                                std::to_string(width_) + "x" + std::to_string(height_) + " raster");
    const std::size_t at = 3 * (std::size_t(y) * std::size_t(width_) + std::size_t(x));
    return {rgb_[at], rgb_[at + 1], rgb_[at + 2]};
}

double differingFraction(const Raster& a, const Raster& b, int tolerance)
{
    if (a.width() != b.width() || a.height() != b.height() || a.empty())
        return 1.0;
    std::size_t differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y).distance(b.pixel(x, y)) > tolerance;
    }
    return double(differing) / (double(a.width()) * double(a.height()));
}

Raster render(const std::string& path, int page, int dpi, const Password& password)
{
    ScratchDir scratch;
    const std::string prefix = (scratch.path() / "page").string();
    std::vector<std::string> command = {"pdftoppm", "-r", std::to_string(dpi), "-f", std::to_string(page),
                                        "-l", std::to_string(page), "-singlefile"};
    addPopplerPassword(command, password);
    command.insert(command.end(), {path, prefix});
    ProcessResult result = runProcess(command);
    if (!result.succeeded()) {
        ADD_FAILURE() << result.describe();
        return {};
    }
    std::ifstream file(prefix + ".ppm", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Raster raster = Raster::fromPnm(bytes);
    if (raster.empty())
        ADD_FAILURE() << result.commandLine() << ": wrote no readable PPM for page " << page;
    return raster;
}

Raster renderMupdf(const std::string& path, int page, int dpi, const Password& password)
{
    std::vector<std::string> command = {"mutool", "draw", "-q", "-r", std::to_string(dpi), "-c", "rgb",
                                        "-F",     "pnm",  "-o", "-"};
    addMupdfPassword(command, password);
    command.insert(command.end(), {path, std::to_string(page)});
    ProcessResult result = runProcess(command);
    Raster raster = result.succeeded() ? Raster::fromPnm(result.out) : Raster();
    if (raster.empty())
        ADD_FAILURE() << result.describe();
    return raster;
}

} // namespace drawpdf::test
