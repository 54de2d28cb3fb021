// Formatting and writing the short operator lines that make up most of a content stream.
#include <benchmark/benchmark.h>

#include "document/PDFStream.h"

namespace {

using Drawing::PDF::PDFStream;

// Coordinates like a layout engine's: fractional, spread over a page.
float coordinate(std::int64_t i, float scale) { return static_cast<float>(i % 613) * scale + 0.125f; }

void pathLines(benchmark::State& state)
{
    auto memory = makeSmart<Core::IO::MemoryStream>(std::size_t{1} << 22);
    PDFStream out(memory);
    std::int64_t lines = 0;
    for (auto _ : state) {
        const float x = coordinate(lines, 0.731f);
        const float y = coordinate(lines, 1.287f);
        out.writeFormatted("{0} {1} m\n", x, y);
        out.writeFormatted("{0} {1} l\n", y, x);
        out.writeFormatted("{0} {1} {2} {3} {4} {5} c\n", x, y, x + 1.5f, y - 2.25f, x * 0.5f, y * 0.25f);
        lines += 3;
        if (memory->size() > (std::size_t{1} << 22))
            memory->clear();
    }
    state.SetItemsProcessed(lines);
    state.SetLabel("items = operator lines");
}
BENCHMARK(pathLines);

void blockAssembly(benchmark::State& state)
{
    // A drawing block built apart and appended whole, as the page writer does.
    std::string block;
    block.reserve(256);
    std::int64_t blocks = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        block.clear();
        const float x = coordinate(blocks, 0.731f);
        const float y = coordinate(blocks, 1.287f);
        Core::Format::append(block, "q\n{0} {1} {2} rg\n", 0.2f, 0.4f, 0.6f);
        Core::Format::append(block, "{0} {1} {2} {3} re\nf\nQ\n", x, y, 40.5f, 12.25f);
        bytes += block.size();
        benchmark::DoNotOptimize(block.data());
        ++blocks;
    }
    state.SetItemsProcessed(blocks);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(blockAssembly);

} // namespace

BENCHMARK_MAIN();
