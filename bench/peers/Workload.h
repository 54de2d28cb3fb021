// The workloads the four writers draw: what one page holds, made by a fixed-seed generator so that
// every writer draws exactly the same shapes, colours and text.
//   report   rectangles, lines, 40 lines of text in one size and an image
//   article  running text in one face at 4 sizes and 2 weights, a few rules and an image
//   cjk      Japanese text, 1,000 distinct ideographs on every page
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Peers {

// A4 in points.
constexpr float pageWidth = 595.276f;
constexpr float pageHeight = 841.89f;

constexpr int rectanglesPerPage = 300;
constexpr int linesPerPage = 100;
constexpr int textLinesPerPage = 40;
constexpr int charactersPerLine = 60;
constexpr float rectangleStrokeWidth = 0.5f;
constexpr float lineWidth = 1.0f;
constexpr float fontSize = 10.0f;
constexpr int imageSide = 256;
constexpr float imageDrawnSide = 200.0f;

constexpr const char* fontFamily = "DejaVu Sans";
constexpr const char* fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// All coordinates are in the host's space: origin at the page's top-left corner, y running down. The
// writers whose libraries work bottom-up flip them.
struct FilledRectangle {
    float x, y, width, height;
    std::uint8_t r, g, b;
};

struct Line {
    float x1, y1, x2, y2;
};

struct TextLine {
    float x, baseline;
    // Exactly charactersPerLine ASCII characters.
    std::string text;
};

struct Page {
    std::array<FilledRectangle, rectanglesPerPage> rectangles;
    std::array<Line, linesPerPage> lines;
    std::array<TextLine, textLinesPerPage> textLines;
    // Top-left corner of the image, drawn imageDrawnSide points square.
    float imageX, imageY;
};

// Fills page with the content of page number index (from 0). The content depends on index only, so
// writers can make pages in any order; the strings keep their capacity across calls.
void generatePage(int index, Page& page);

// --- article

enum class TextStyle { Heading, Body, Caption, Footnote };

struct TextStyleInfo {
    float size;
    bool bold;
    int characters; // a line's length, ASCII
};
// Heading 16 pt bold, body 10 pt, caption 8 pt bold, footnote 7 pt.
const TextStyleInfo& styleInfo(TextStyle style);

constexpr const char* boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float articleMargin = 56.0f;
constexpr float ruleWidth = 0.5f;

struct StyledLine {
    TextStyle style;
    float x, baseline;
    std::string text;
};

struct ArticlePage {
    // A heading, body text, a caption under the image and footnotes, in reading order.
    std::vector<StyledLine> lines;
    // Under the heading and above the footnotes, as lines of ruleWidth.
    std::array<Line, 2> rules;
    float imageX, imageY;
};

void generateArticlePage(int index, ArticlePage& page);

// --- cjk

constexpr const char* cjkFontFamily = "IPAGothic";
constexpr const char* cjkFontPath = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
constexpr int cjkLinesPerPage = 40;
constexpr int cjkCharactersPerLine = 40;
constexpr int cjkDistinctIdeographs = 1000;
constexpr float cjkFontSize = 10.5f;

struct CjkPage {
    // UTF-8; every page holds all of cjkIdeographs() in its own order.
    std::array<TextLine, cjkLinesPerPage> lines;
};

// The ideographs the workload draws: 1,000 that IPAGothic has, spread over the CJK block.
const std::vector<char32_t>& cjkIdeographs();
void generateCjkPage(int index, CjkPage& page);

// The image every page shows: imageSide x imageSide RGB, 8 bits, rows top down. Smooth gradients with
// a little noise, so Flate has something to do but the image is not incompressible.
const std::vector<std::uint8_t>& imagePixels();

} // namespace Peers
