// The "report" workload the four writers draw: what one page holds, made by a fixed-seed generator so
// that every writer draws exactly the same shapes, colours and text.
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

// The image every page shows: imageSide x imageSide RGB, 8 bits, rows top down. Smooth gradients with
// a little noise, so Flate has something to do but the image is not incompressible.
const std::vector<std::uint8_t>& imagePixels();

} // namespace Peers
