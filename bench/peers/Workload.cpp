#include "Workload.h"

#include <algorithm>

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

void fillText(Generator& random, std::string& text)
{
    text.clear();
    while (text.size() < static_cast<std::size_t>(charactersPerLine)) {
        if (!text.empty())
            text.push_back(' ');
        text.append(words[random.below(wordCount)]);
    }
    text.resize(charactersPerLine);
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
