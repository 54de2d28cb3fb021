#include "Workload.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

namespace Peers {

namespace {

// SplitMix64: tiny, fast and the same on every platform, unlike the standard distributions.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high).
    float uniform(float low, float high)
    {
        return low + (high - low) * static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);
    }
    std::uint8_t byte() { return static_cast<std::uint8_t>(next() >> 56); }
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }

private:
    std::uint64_t state_;
};

constexpr std::uint64_t workloadSeed = 0x5EEDF00D2024ull;

constexpr const char* words[] = {
    "lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit", "sed", "do", "eiusmod",
    "tempor", "incididunt", "ut", "labore", "et", "dolore", "magna", "aliqua", "Ut", "enim", "ad", "minim",
    "veniam", "quis", "nostrud", "exercitation", "ullamco", "laboris", "nisi", "aliquip", "ex", "ea",
    "commodo", "consequat", "Duis", "aute", "irure", "in", "reprehenderit", "voluptate", "velit", "esse",
    "cillum", "fugiat", "nulla", "pariatur", "Excepteur", "sint", "occaecat", "cupidatat", "non",
    "proident", "sunt", "culpa", "qui", "officia", "deserunt", "mollit", "anim", "id", "est", "laborum.",
    "Curabitur,", "1998", "2024", "(42)", "A-7",
};
constexpr std::size_t wordCount = sizeof(words) / sizeof(words[0]);

void fillText(Generator& random, std::string& text, int characters = charactersPerLine)
{
    text.clear();
    while (text.size() < static_cast<std::size_t>(characters)) {
        if (!text.empty())
            text.push_back(' ');
        text.append(words[random.below(wordCount)]);
    }
    text.resize(static_cast<std::size_t>(characters));
    if (text.back() == ' ')
        text.back() = '.';
}

} // namespace

void generatePage(int index, Page& page)
{
    Generator random(workloadSeed ^ (static_cast<std::uint64_t>(index) * 0x100000001B3ull));
    const float margin = 20.0f;
    for (FilledRectangle& rectangle : page.rectangles) {
        rectangle.width = random.uniform(4.0f, 60.0f);
        rectangle.height = random.uniform(3.0f, 40.0f);
        rectangle.x = random.uniform(margin, pageWidth - margin - rectangle.width);
        rectangle.y = random.uniform(margin, pageHeight - margin - rectangle.height);
        rectangle.r = random.byte();
        rectangle.g = random.byte();
        rectangle.b = random.byte();
    }
    for (Line& line : page.lines) {
        line.x1 = random.uniform(margin, pageWidth - margin);
        line.y1 = random.uniform(margin, pageHeight - margin);
        line.x2 = std::clamp(line.x1 + random.uniform(-150.0f, 150.0f), margin, pageWidth - margin);
        line.y2 = std::clamp(line.y1 + random.uniform(-150.0f, 150.0f), margin, pageHeight - margin);
    }
    const float top = 60.0f;
    const float leading = (pageHeight - 2 * top) / textLinesPerPage;
    for (int i = 0; i < textLinesPerPage; ++i) {
        TextLine& line = page.textLines[static_cast<std::size_t>(i)];
        line.x = 40.0f + random.uniform(0.0f, 20.0f);
        line.baseline = top + leading * static_cast<float>(i) + random.uniform(0.0f, 2.0f);
        fillText(random, line.text);
    }
    page.imageX = random.uniform(margin, pageWidth - margin - imageDrawnSide);
    page.imageY = random.uniform(margin, pageHeight - margin - imageDrawnSide);
}

const TextStyleInfo& styleInfo(TextStyle style)
{
    static constexpr TextStyleInfo styles[] = {{16.0f, true, 40}, {10.0f, false, 85}, {8.0f, true, 90}, {7.0f, false, 110}};
    return styles[static_cast<int>(style)];
}

void generateArticlePage(int index, ArticlePage& page)
{
    Generator random(workloadSeed ^ 0xA271C1Eull ^ (static_cast<std::uint64_t>(index) * 0x100000001B3ull));
    std::size_t used = 0;
    const auto add = [&](TextStyle style, float x, float baseline) {
        if (page.lines.size() <= used)
            page.lines.emplace_back();
        StyledLine& line = page.lines[used++];
        line.style = style;
        line.x = x;
        line.baseline = baseline;
        fillText(random, line.text, styleInfo(style).characters);
    };
    const float right = pageWidth - articleMargin;
    add(TextStyle::Heading, articleMargin, 80.0f);
    page.rules[0] = {articleMargin, 90.0f, right, 90.0f};
    for (int i = 0; i < 18; ++i)
        add(TextStyle::Body, articleMargin, 110.0f + 12.5f * static_cast<float>(i));
    page.imageX = (pageWidth - imageDrawnSide) / 2.0f;
    page.imageY = 335.0f;
    add(TextStyle::Caption, articleMargin, 550.0f);
    for (int i = 0; i < 16; ++i)
        add(TextStyle::Body, articleMargin, 570.0f + 12.5f * static_cast<float>(i));
    page.rules[1] = {articleMargin, 768.0f, articleMargin + 160.0f, 768.0f};
    for (int i = 0; i < 3; ++i)
        add(TextStyle::Footnote, articleMargin, 780.0f + 9.0f * static_cast<float>(i));
    page.lines.resize(used);
}

const std::vector<char32_t>& cjkIdeographs()
{
    static const std::vector<char32_t> ideographs = [] {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, cjkFontPath, 0, &face) != 0)
            throw std::runtime_error(std::string("FreeType cannot open ") + cjkFontPath);
        std::vector<char32_t> found;
        for (char32_t c = 0x4E00; c < 0x9FA0 && found.size() < cjkDistinctIdeographs; c += 9)
            if (FT_Get_Char_Index(face, c) != 0)
                found.push_back(c);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        if (found.size() < cjkDistinctIdeographs)
            throw std::runtime_error(std::string("too few ideographs in ") + cjkFontPath);
        return found;
    }();
    return ideographs;
}

void generateCjkPage(int index, CjkPage& page)
{
    Generator random(workloadSeed ^ 0xC1Cull ^ (static_cast<std::uint64_t>(index) * 0x100000001B3ull));
    const std::vector<char32_t>& pool = cjkIdeographs();
    std::vector<char32_t> order(pool);
    // All of them in a shuffled order, then random picks to fill the page.
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[random.below(i)]);
    while (order.size() < static_cast<std::size_t>(cjkLinesPerPage * cjkCharactersPerLine))
        order.push_back(pool[random.below(pool.size())]);
    std::size_t next = 0;
    for (int i = 0; i < cjkLinesPerPage; ++i) {
        TextLine& line = page.lines[static_cast<std::size_t>(i)];
        line.x = articleMargin;
        line.baseline = 70.0f + 18.0f * static_cast<float>(i);
        line.text.clear();
        for (int j = 0; j < cjkCharactersPerLine; ++j) {
            const char32_t c = order[next++];
            // Three UTF-8 bytes: every ideograph lies in U+0800..U+FFFF.
            line.text.push_back(static_cast<char>(0xE0 | (c >> 12)));
            line.text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            line.text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

const std::vector<std::uint8_t>& imagePixels()
{
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(imageSide) * imageSide * 3);
        Generator random(workloadSeed);
        std::size_t i = 0;
        for (int y = 0; y < imageSide; ++y) {
            for (int x = 0; x < imageSide; ++x) {
                const int jitter = static_cast<int>(random.next() >> 61) - 4;
                bytes[i++] = static_cast<std::uint8_t>(std::clamp(x + jitter, 0, 255));
                bytes[i++] = static_cast<std::uint8_t>(std::clamp(y - jitter, 0, 255));
                bytes[i++] = static_cast<std::uint8_t>(std::clamp((x + y) / 2 + jitter, 0, 255));
            }
        }
        return bytes;
    }();
    return pixels;
}

} // namespace Peers
