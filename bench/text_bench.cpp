// Drawing text: 100 pages of 40 lines of 60 characters, in the font kinds a host meets most.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/Drawing.h"

namespace {

using namespace Drawing;
using Drawing::PDF::PDFDocument;

constexpr int pages = 100;
constexpr int linesPerPage = 40;
constexpr int lineLength = 60;

// Discards what it is given but counts it, so the figures are the library's own.
struct NullStream : Core::IO::Stream {
    void write(const std::uint8_t*, std::size_t, std::size_t count) override { size += count; }
    std::int64_t seek(std::int64_t, Core::IO::SeekOrigin) override { return static_cast<std::int64_t>(size); }
    std::size_t read(std::uint8_t*, std::size_t) override { return 0; }
    std::size_t size = 0;
};

// Lines of running text, each different, cut from a longer passage.
std::vector<Core::String> makeLines(const std::u16string& passage)
{
    std::vector<Core::String> lines;
    for (int i = 0; i < pages * linesPerPage; ++i) {
        std::u16string line;
        for (std::size_t at = static_cast<std::size_t>(i) * 7; line.size() < lineLength; ++at)
            line += passage[at % passage.size()];
        lines.emplace_back(std::move(line));
    }
    return lines;
}

const std::u16string latin = u"Typography: kerning AV, To, Wa; accents \u00e0 \u00e9 \u00ee \u00f5 \u00fc; "
                             u"the quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs. ";
const std::u16string arabic = u"\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064e\u0647\u0650 "
                              u"\u0627\u0644\u0631\u0651\u064e\u062d\u0652\u0645\u064e\u0646\u0650 \u0633\u0644\u0627\u0645 "
                              u"\u0639\u0644\u064a\u0643\u0645 \u0645\u0631\u062d\u0628\u0627 \u0628\u0643\u0645 ";

void drawPages(benchmark::State& state, const char16_t* family, const std::u16string& passage, bool rightToLeft,
               PDF::PDFSettings settings = {})
{
    const std::vector<Core::String> lines = makeLines(passage);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto sink = makeSmart<NullStream>();
        PDFDocument doc(sink, settings);
        doc.startDocument();
        const auto font = makeSmart<Font>(family, 10.0f);
        const auto black = makeSmart<SolidColorBrush>(Color::fromRGB(0, 0, 0));
        for (int page = 0; page < pages; ++page) {
            doc.startPage(SizeF(595, 842));
            doc.setTransform(Matrix());
            doc.setFont(font);
            doc.setStroke(nullptr);
            doc.setFill(black);
            for (int line = 0; line < linesPerPage; ++line)
                doc.drawText(lines[static_cast<std::size_t>(page * linesPerPage + line)], 0, 40,
                             60.0f + 18.0f * static_cast<float>(line), 0, rightToLeft);
            doc.endPage();
        }
        doc.endDocument();
        bytes = sink->size;
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(pages) * linesPerPage * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

void compositeTrueType(benchmark::State& state)
{
    drawPages(state, u"DejaVu Sans", latin, false);
}

void simpleTrueType(benchmark::State& state)
{
    PDF::PDFSettings settings;
    settings.fontMode = 0;
    drawPages(state, u"DejaVu Sans", latin, false, settings);
}

void standardFont(benchmark::State& state)
{
    drawPages(state, u"Helvetica", latin, false);
}

void shapedArabic(benchmark::State& state)
{
    drawPages(state, u"Noto Sans Arabic", arabic, true);
}

BENCHMARK(compositeTrueType)->Unit(benchmark::kMillisecond);
BENCHMARK(simpleTrueType)->Unit(benchmark::kMillisecond);
BENCHMARK(standardFont)->Unit(benchmark::kMillisecond);
BENCHMARK(shapedArabic)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
