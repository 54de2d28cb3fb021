#pragma once

// Font files of the Debian font packages the tests use, and fixtures made from them.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drawpdf/core/ByteArray.h"
#include "platform/fonts/FreeTypeFontProgram.h"
#include "platform/fonts/SfntFile.h"

namespace FontFiles {

inline const std::string dejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string dejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline const std::string notoSans = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
inline const std::string notoArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
inline const std::string notoHebrew = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf";
inline const std::string lohitDevanagari = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
inline const std::string ipaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
inline const std::string urwType1 = "/usr/share/fonts/type1/urw-base35/";
inline const std::string urwOpenType = "/usr/share/fonts/opentype/urw-base35/";
inline const std::string nimbusSansT1 = urwType1 + "NimbusSans-Regular.t1";
inline const std::string nimbusSansAfm = urwType1 + "NimbusSans-Regular.afm";
inline const std::string nimbusSansOtf = urwOpenType + "NimbusSans-Regular.otf";
inline const std::string nimbusSansPfb = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";

inline Core::ByteArray read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file.good()) << "missing test font " << path;
    return Core::ByteArray(
        std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
}

inline SmartPtr<Drawing::FreeTypeFontProgram> load(const std::string& path, const std::string& afm = {})
{
    Drawing::FontSource source;
    source.data = read(path);
    if (!afm.empty())
        source.afm = read(afm);
    source.origin = Core::String::fromUtf8(path);
    return Drawing::FreeTypeFontProgram::load(std::move(source));
}

inline SmartPtr<Drawing::FreeTypeFontProgram> load(Core::ByteArray data, int faceIndex = 0)
{
    Drawing::FontSource source;
    source.data = std::move(data);
    source.faceIndex = faceIndex;
    source.origin = u"test data";
    return Drawing::FreeTypeFontProgram::load(std::move(source));
}

// A copy of an sfnt font with the OS/2 embedding permissions (fsType, at byte 8 of the table) set.
inline Core::ByteArray withFsType(Core::ByteArray font, std::uint16_t fsType)
{
    const Drawing::SfntFile file(Drawing::Bytes(font.data(), font.size()));
    for (const Drawing::SfntFile::Table& table : file.getTables()) {
        if (table.tag == Drawing::makeTag('O', 'S', '/', '2')) {
            font[table.offset + 8] = static_cast<std::uint8_t>(fsType >> 8);
            font[table.offset + 9] = static_cast<std::uint8_t>(fsType);
        }
    }
    return font;
}

// A copy of an sfnt font whose table `tag` went through change (its bytes, in place); a font without
// the table comes back unchanged.
template <class Change>
inline Core::ByteArray withTable(Core::ByteArray font, std::uint32_t tag, Change change)
{
    const Drawing::SfntFile file(Drawing::Bytes(font.data(), font.size()));
    for (const Drawing::SfntFile::Table& table : file.getTables())
        if (table.tag == tag)
            change(font.data() + table.offset, static_cast<std::size_t>(table.length));
    return font;
}

// A copy of an sfnt font whose table record `from` is named `to`: the table is gone under its name.
inline Core::ByteArray withTableRenamed(Core::ByteArray font, std::uint32_t from, std::uint32_t to)
{
    const std::size_t count = (font[4] << 8) | font[5];
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* record = font.data() + 12 + 16 * i;
        const std::uint32_t tag = (std::uint32_t(record[0]) << 24) | (record[1] << 16) | (record[2] << 8) | record[3];
        if (tag == from)
            for (int b = 0; b < 4; ++b)
                record[b] = static_cast<std::uint8_t>(to >> (24 - 8 * b));
    }
    return font;
}

// A TrueType collection of the given fonts: the 'ttcf' header, then each font's directory and tables
// with the offsets moved.
inline Core::ByteArray makeCollection(const std::vector<Core::ByteArray>& fonts)
{
    std::vector<std::uint8_t> out;
    auto put32 = [&out](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    const std::size_t header = 12 + 4 * fonts.size();
    out.resize(header, 0);
    put32(0, Drawing::SfntFile::collectionTag);
    put32(4, 0x00010000);
    put32(8, static_cast<std::uint32_t>(fonts.size()));
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        const Core::ByteArray& font = fonts[f];
        const std::size_t base = out.size();
        put32(12 + 4 * f, static_cast<std::uint32_t>(base));
        // The font is appended whole; its table offsets move by where it starts.
        out.insert(out.end(), font.begin(), font.end());
        while (out.size() % 4)
            out.push_back(0);
        const std::size_t count = (font[4] << 8) | font[5];
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t record = base + 12 + 16 * i;
            const std::uint32_t offset = (static_cast<std::uint32_t>(out[record + 8]) << 24) | (out[record + 9] << 16)
                | (out[record + 10] << 8) | out[record + 11];
            put32(record + 8, offset + static_cast<std::uint32_t>(base));
        }
    }
    return Core::ByteArray(std::move(out));
}

} // namespace FontFiles
