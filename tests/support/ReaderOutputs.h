#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Password.h"

// Queries that read a PDF back through one reader and parse what it prints. A reader that fails adds a
// non-fatal test failure naming the command, its exit code and stderr, and the query returns what it
// could parse (often nothing).
namespace drawpdf::test {

// `pdfinfo` as key -> value: "Title", "Producer", "Pages", "PDF version", "Encrypted", "Page size", ...
// With a page range, the per-page keys come too, with runs of spaces folded: "Page 1 size", "Page 1 rot".
std::map<std::string, std::string> pdfInfo(const std::string& path, const Password& password = {},
                                           int firstPage = 0, int lastPage = 0);

// One row of `pdffonts`.
struct FontRow {
    std::string name;     // "Helvetica", "ABCDEF+DejaVuSans", "[none]"
    std::string type;     // "Type 1", "Type 1C", "TrueType", "CID TrueType", "Type 3", ...
    std::string encoding; // "Standard", "WinAnsi", "Custom", "Identity-H", ...
    bool embedded = false;
    bool subset = false;
    bool unicode = false; // has a ToUnicode map
    int objectNumber = -1;
    int generation = -1;
};
std::vector<FontRow> pdfFonts(const std::string& path, const Password& password = {});

// One row of `pdfimages -list`.
struct ImageRow {
    int page = 0;
    int num = 0;
    std::string type; // "image", "mask", "smask", "stencil"
    int width = 0;
    int height = 0;
    std::string color; // "gray", "rgb", "cmyk", "icc", "index", "sep", "devn", ...
    int components = 0;
    int bitsPerComponent = 0;
    std::string encoding; // "image" (raw or flate), "jpeg", "jpx", "jbig2", "ccitt"
    bool interpolate = false;
    int objectNumber = -1; // -1 for an inline image
    int generation = -1;
    int xPpi = 0;
    int yPpi = 0;
    std::string size;  // as printed: "12B", "1.5K"
    std::string ratio; // as printed: "100%"

    bool isInline() const noexcept { return objectNumber < 0; }
};
std::vector<ImageRow> pdfImages(const std::string& path, const Password& password = {});

struct TextOptions {
    bool layout = false; // pdftotext -layout: keep the physical layout
    Password password = {};
};
// `pdftotext` of the pages firstPage..lastPage (0 = from the first / to the last page). Pages end in a
// form feed.
std::string pdfText(const std::string& path, int firstPage = 0, int lastPage = 0, const TextOptions& options = {});

// A word of `pdftotext -bbox`, in points from the top-left corner of its page.
struct Word {
    int page = 0; // 1-based
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
    std::string text;
};
std::vector<Word> pdfWords(const std::string& path, int firstPage = 0, int lastPage = 0,
                           const Password& password = {});

// `qpdf --json FILE` (JSON version 2), with any extra arguments before the file name, such as
// "--json-key=pages" or "--json-object=5". Null when qpdf fails.
nlohmann::json qpdfJson(const std::string& path, const std::vector<std::string>& extraArgs = {},
                        const Password& password = {});

// One entry of `qpdf --show-xref`.
struct XrefRow {
    enum class Kind { Uncompressed, Compressed };
    int objectNumber = 0;
    int generation = 0;
    Kind kind = Kind::Uncompressed;
    std::int64_t offset = -1; // Uncompressed: byte offset of "N G obj"
    int stream = -1;          // Compressed: the object stream holding it
    int index = -1;           // Compressed: its index in that stream
};
std::vector<XrefRow> qpdfShowXref(const std::string& path, const Password& password = {});

} // namespace drawpdf::test
