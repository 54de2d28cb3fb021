#include "platform/fonts/Type1FontFile.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace Drawing {

namespace {

constexpr std::uint8_t segmentMarker = 0x80;
constexpr std::uint8_t asciiSegment = 1;
constexpr std::uint8_t binarySegment = 2;
constexpr std::uint8_t endSegment = 3;
// The trailer holds 512 zeros before "cleartomark" (Adobe Type 1 Font Format, 7.2).
constexpr int trailerZeros = 512;

bool isSpace(std::uint8_t c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

int hexValue(std::uint8_t c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view text(Bytes data) noexcept
{
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

} // namespace

bool Type1FontFile::isType1(Bytes data) noexcept
{
    if (data.size() >= 6 && data[0] == segmentMarker && data[1] == asciiSegment)
        return true;
    const std::string_view start = text(data.first(std::min<std::size_t>(data.size(), 32)));
    return start.starts_with("%!PS-AdobeFont") || start.starts_with("%!FontType1");
}

std::optional<Type1FontFile> Type1FontFile::read(Bytes data)
{
    if (!isType1(data))
        return std::nullopt;
    if (data[0] == segmentMarker)
        return readSegments(data);
    return readText(data);
}

std::optional<Type1FontFile> Type1FontFile::readSegments(Bytes data)
{
    // Clear-text segments before the first binary one, binary segments, then the trailer's segments.
    Type1FontFile file;
    std::vector<std::uint8_t>& out = file.data_.vector();
    out.reserve(data.size());
    int part = 0;
    std::size_t offset = 0;
    while (offset + 2 <= data.size()) {
        if (data[offset] != segmentMarker)
            return std::nullopt;
        const std::uint8_t type = data[offset + 1];
        if (type == endSegment)
            break;
        if (offset + 6 > data.size() || (type != asciiSegment && type != binarySegment))
            return std::nullopt;
        const std::uint32_t length = data[offset + 2] | (data[offset + 3] << 8) | (data[offset + 4] << 16)
            | (static_cast<std::uint32_t>(data[offset + 5]) << 24);
        offset += 6;
        if (length > data.size() - offset)
            return std::nullopt;
        if (type == binarySegment && part == 0)
            part = 1;
        else if (type == asciiSegment && part == 1)
            part = 2;
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
            data.begin() + static_cast<std::ptrdiff_t>(offset + length));
        const auto added = static_cast<std::int32_t>(length);
        (part == 0 ? file.lengths_.clear : part == 1 ? file.lengths_.encrypted : file.lengths_.trailer) += added;
        offset += length;
    }
    if (file.lengths_.encrypted == 0)
        return std::nullopt;
    return file;
}

std::optional<Type1FontFile> Type1FontFile::readText(Bytes data)
{
    const std::string_view all = text(data);
    const std::size_t eexec = all.find("eexec");
    if (eexec == std::string_view::npos)
        return std::nullopt;
    // One white-space character (or CR LF) separates "eexec" from the encrypted part.
    std::size_t clearEnd = eexec + 5;
    if (all.substr(clearEnd, 2) == "\r\n")
        clearEnd += 2;
    else if (clearEnd < all.size() && isSpace(data[clearEnd]))
        clearEnd += 1;

    // The trailer: the zeros counted back from the last "cleartomark", white space between them
    // included, up to the 512 the format writes.
    std::size_t trailerStart = all.size();
    const std::size_t mark = all.rfind("cleartomark");
    if (mark != std::string_view::npos && mark >= clearEnd) {
        trailerStart = mark;
        int zeros = 0;
        std::size_t position = mark;
        while (position > clearEnd && zeros < trailerZeros) {
            const std::uint8_t c = data[position - 1];
            if (c == '0') {
                ++zeros;
                trailerStart = position - 1;
            } else if (!isSpace(c)) {
                break;
            }
            --position;
        }
    }

    const Bytes encrypted = data.subspan(clearEnd, trailerStart - clearEnd);
    // A hexadecimal encrypted part begins with four hexadecimal digits (Adobe Type 1 Font Format, 7.2).
    bool hex = encrypted.size() >= 4;
    for (std::size_t i = 0; i < 4 && i < encrypted.size(); ++i)
        hex = hex && hexValue(encrypted[i]) >= 0;

    Type1FontFile file;
    std::vector<std::uint8_t>& out = file.data_.vector();
    out.reserve(data.size());
    out.insert(out.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(clearEnd));
    if (hex) {
        int high = -1;
        for (const std::uint8_t c : encrypted) {
            const int value = hexValue(c);
            if (value < 0)
                continue;
            if (high < 0) {
                high = value;
            } else {
                out.push_back(static_cast<std::uint8_t>(high * 16 + value));
                high = -1;
            }
        }
    } else {
        out.insert(out.end(), encrypted.begin(), encrypted.end());
    }
    const std::size_t encryptedEnd = out.size();
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(trailerStart), data.end());

    file.lengths_.clear = static_cast<std::int32_t>(clearEnd);
    file.lengths_.encrypted = static_cast<std::int32_t>(encryptedEnd - clearEnd);
    file.lengths_.trailer = static_cast<std::int32_t>(out.size() - encryptedEnd);
    if (file.lengths_.encrypted == 0)
        return std::nullopt;
    return file;
}

} // namespace Drawing
