#pragma once

// Reads the fonts of an uncompressed PDF back: font dictionaries, widths, encodings and the embedded
// font files, and opens those files with FreeType to compare them with what the dictionaries say.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "resources/FontFixture.h"

namespace drawpdf::test {

// The number N of "/Key N 0 R" in an object's text, -1 when there is none.
inline int referenceOf(const std::string& object, const std::string& key)
{
    const std::size_t at = object.find("/" + key + " ");
    if (at == std::string::npos)
        return -1;
    std::size_t start = at + key.size() + 2;
    while (start < object.size() && (object[start] == '[' || object[start] == ' '))
        ++start;
    return std::atoi(object.c_str() + start);
}

// The data of stream object N, by its /Length.
inline std::string streamData(const std::string& pdf, int number)
{
    const std::size_t start = objectOffset(pdf, number);
    if (start == std::string::npos)
        return {};
    const std::size_t length = pdf.find("/Length ", start);
    const std::size_t data = pdf.find("stream\r\n", start);
    if (length == std::string::npos || data == std::string::npos)
        return {};
    return pdf.substr(data + 8, static_cast<std::size_t>(std::atol(pdf.c_str() + length + 8)));
}

// The numbers between "[" and "]" after a key.
inline std::vector<long> numbersAfter(const std::string& object, const std::string& key)
{
    std::vector<long> numbers;
    const std::size_t at = object.find(key);
    if (at == std::string::npos)
        return numbers;
    const char* p = object.c_str() + object.find('[', at) + 1;
    while (*p && *p != ']') {
        char* end = nullptr;
        const long value = std::strtol(p, &end, 10);
        if (end == p) {
            ++p;
            continue;
        }
        numbers.push_back(value);
        p = end;
    }
    return numbers;
}

// code -> width of a composite font's /W array ("c[w1 w2 ...]" groups).
inline std::map<long, long> compositeWidths(const std::string& descendant)
{
    std::map<long, long> widths;
    const std::size_t at = descendant.find("/W [");
    if (at == std::string::npos)
        return widths;
    const char* p = descendant.c_str() + at + 4;
    while (*p && *p != ']') {
        char* end = nullptr;
        const long first = std::strtol(p, &end, 10);
        p = end + 1; // past "["
        for (long code = first; *p != ']'; ++code) {
            widths[code] = std::strtol(p, &end, 10);
            p = end;
            while (*p == ' ')
                ++p;
        }
        ++p;
    }
    return widths;
}

// code -> glyph name of a simple font's /Differences.
inline std::map<long, std::string> differences(const std::string& encoding)
{
    std::map<long, std::string> names;
    std::size_t at = encoding.find("/Differences [\n");
    if (at == std::string::npos)
        return names;
    at += 15;
    while (at < encoding.size() && encoding[at] != ']') {
        const std::size_t slash = encoding.find(" /", at);
        const std::size_t end = encoding.find('\n', slash);
        names[std::atol(encoding.c_str() + at)] = encoding.substr(slash + 2, end - slash - 2);
        at = end + 1;
    }
    return names;
}

// A font file opened with FreeType.
class FreeTypeFace {
public:
    explicit FreeTypeFace(std::string data) : data_(std::move(data))
    {
        FT_Init_FreeType(&library_);
        if (FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(data_.data()), static_cast<FT_Long>(data_.size()),
                               0, &face_))
            face_ = nullptr;
    }
    ~FreeTypeFace()
    {
        if (face_)
            FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    bool ok() const noexcept { return face_ != nullptr; }
    int unitsPerEm() const noexcept { return face_->units_per_EM; }
    // Advance in font units; -1 when the glyph cannot be loaded.
    long advance(unsigned glyph) const
    {
        if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
            return -1;
        return face_->glyph->metrics.horiAdvance;
    }
    // Outline points of the glyph: 0 for an emptied glyph.
    int points(unsigned glyph) const
    {
        if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
            return -1;
        return face_->glyph->outline.n_points;
    }
    unsigned glyphOfName(const std::string& name) const
    {
        return FT_Get_Name_Index(face_, const_cast<char*>(name.c_str()));
    }
    unsigned glyphOfCharacter(char32_t c) const { return FT_Get_Char_Index(face_, c); }

private:
    std::string data_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

} // namespace drawpdf::test
