// Whole documents: empty pages, and pages of many path blocks.
#include <benchmark/benchmark.h>

// The counting allocator pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "drawpdf/PDFDocument.h"
#include "drawpdf/drawing/Drawing.h"

// Counts heap allocations, so the benchmark can report how many a drawing block costs once warm.
static std::atomic<long long> allocations{0};
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace Drawing;
using Drawing::PDF::PDFDocument;

// Discards what it is given but counts it, so the figures are the library's own.
struct NullStream : Core::IO::Stream {
    void write(const std::uint8_t*, std::size_t, std::size_t count) override { size += count; }
    std::int64_t seek(std::int64_t, Core::IO::SeekOrigin) override { return static_cast<std::int64_t>(size); }
    std::size_t read(std::uint8_t*, std::size_t) override { return 0; }
    std::size_t size = 0;
};

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void emptyPages(benchmark::State& state)
{
    const auto pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto sink = makeSmart<NullStream>();
        PDFDocument doc(sink);
        doc.startDocument();
        for (int i = 0; i < pages; ++i) {
            doc.startPage(SizeF(595.276f, 841.89f));
            doc.endPage();
        }
        doc.endDocument();
        state.counters["bytes"] = static_cast<double>(sink->size);
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peak_RSS_KiB"] = static_cast<double>(peakResidentKiB());
}
BENCHMARK(emptyPages)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A fixed-seed stream of coordinates.
struct Generator {
    std::uint32_t state = 12345;
    float next(float range)
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1 << 24) * range;
    }
};

void pathBlocks(benchmark::State& state)
{
    const int blocksPerPage = 10000;
    PDF::PDFSettings settings;
    settings.compressStreams = state.range(0) != 0;
    auto sink = makeSmart<NullStream>();
    PDFDocument doc(sink, settings);
    doc.startDocument();
    Generator random;
    auto stroke = makeSmart<Stroke>(Color::fromRGB(0, 0, 0), 0.5f);
    auto fills = std::vector<SmartPtr<Brush>>{makeSmart<SolidColorBrush>(Color::fromRGB(200, 30, 30)),
                                              makeSmart<SolidColorBrush>(Color::fromRGB(30, 200, 30)),
                                              makeSmart<SolidColorBrush>(Color::fromGray(90))};
    auto path = makeSmart<Path>();
    path->moveTo(10, 10);
    path->bezierTo(20, 5, 30, 15, 40, 10);
    path->lineTo(40, 40);
    path->close();
    long long blocks = 0;
    long long warmAllocations = 0;
    long long warmBlocks = 0;
    std::size_t contentBytes = 0;
    for (auto _ : state) {
        doc.startPage(SizeF(595.276f, 841.89f));
        doc.setTransform(Matrix());
        const std::size_t before = sink->size;
        for (int i = 0; i < blocksPerPage; ++i) {
            if (i == 1000) {
                warmAllocations -= allocations.load();
                warmBlocks -= blocks;
            }
            doc.setStroke(stroke);
            doc.setFill(fills[static_cast<std::size_t>(i) % fills.size()]);
            switch (i % 3) {
            case 0: doc.drawRectangle(random.next(550), random.next(800), random.next(40), random.next(40), 0, 0); break;
            case 1: doc.drawLine(random.next(595), random.next(842), random.next(595), random.next(842)); break;
            default: doc.drawPath(path); break;
            }
            ++blocks;
        }
        warmAllocations += allocations.load();
        warmBlocks += blocks;
        doc.endPage();
        contentBytes += sink->size - before;
    }
    doc.endDocument();
    state.counters["blocks/s"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    state.counters["written_bytes/s"] = benchmark::Counter(static_cast<double>(contentBytes), benchmark::Counter::kIsRate);
    state.counters["allocs_per_warm_block"] = static_cast<double>(warmAllocations) / static_cast<double>(warmBlocks);
}
BENCHMARK(pathBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Fragments placed inside fragments, built inside out: the cycle check must not walk every level below
// at each placement, so the time grows in proportion to the depth.
void nestedFragments(benchmark::State& state)
{
    const auto levels = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto sink = makeSmart<NullStream>();
        PDFDocument doc(sink);
        doc.startDocument();
        doc.startPage(SizeF(100, 100));
        SmartPtr<IOutputContext> inner = doc.createDocumentFragment(40, 30);
        inner->drawLine(0, 0, 40, 30);
        for (int level = 0; level < levels; ++level) {
            SmartPtr<IOutputContext> outer = doc.createDocumentFragment(40, 30);
            outer->drawDocumentFragment(inner);
            inner = outer;
        }
        doc.drawDocumentFragment(inner);
        doc.endPage();
        doc.endDocument();
    }
    state.SetComplexityN(levels);
}
BENCHMARK(nestedFragments)->RangeMultiplier(4)->Range(256, 16384)->Complexity()->Unit(benchmark::kMillisecond);

// Gradient stops are appended to the brush's key, not the key rebuilt over every stop.
void gradientStops(benchmark::State& state)
{
    const auto stops = static_cast<int>(state.range(0));
    for (auto _ : state) {
        LinearGradientBrush brush(0, 0, 1, 0);
        for (int i = 0; i < stops; ++i)
            brush.addStop(static_cast<float>(i) / static_cast<float>(stops), Color::fromRGB(static_cast<std::uint8_t>(i), 0, 0), 0.5f);
        benchmark::DoNotOptimize(brush.getHashKey());
    }
    state.SetComplexityN(stops);
}
BENCHMARK(gradientStops)->RangeMultiplier(4)->Range(1024, 65536)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
