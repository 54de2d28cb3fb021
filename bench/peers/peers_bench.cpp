// drawpdf side by side with the PDF writers a C or C++ host would pick instead (cairo's PDF surface,
// libHaru, PoDoFo) on three workloads of N A4 pages: "report" (rectangles, lines, text and an image),
// "article" (running text in 4 sizes and 2 weights, rules and an image) and "cjk" (Japanese text).
//
// Every measurement is one document written to a file by a forked child, so the peak memory is the
// library's own. Besides the benchmark library's options:
//   --peers_pages=50,500     page counts to run
//   --peers_workloads=report,article,cjk   workloads to run (default all three)
//   --peers_repetitions=K    documents a library writes at each page count (default 5, or 3 from 200
//                            pages on); the table takes medians
//   --peers_dir=DIR          where the files go (default a fresh folder under $TMPDIR or /tmp)
//   --peers_keep             keep the last file of each library and page count
// The runs of all libraries are interleaved at random unless --benchmark_enable_random_interleaving=false.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Workload.h"
#include "Writers.h"

namespace {

using namespace Peers;

struct Library {
    const char* name;
    void (*write)(const WriteJob&);
};

constexpr Library libraries[] = {
    {"drawpdf", writeDrawpdf},
    {"cairo", writeCairo},
    {"libharu", writeHaru},
    {"podofo", writePodofo},
};

struct Workload {
    const char* name;
    WorkloadKind kind;
};

constexpr Workload allWorkloads[] = {
    {"report", WorkloadKind::Report},
    {"article", WorkloadKind::Article},
    {"cjk", WorkloadKind::Cjk},
};

struct Options {
    std::vector<int> pages{50, 500};
    std::vector<const Workload*> workloads{&allWorkloads[0], &allWorkloads[1], &allWorkloads[2]};
    int repetitions = 0;
    std::string directory;
    bool keep = false;
};

struct Sample {
    double seconds;
    double cpuSeconds;
    double bytes;
    double peakMiB;
};

// Samples by workload and library name, then page count.
std::map<std::string, std::map<std::string, std::map<int, std::vector<Sample>>>> samples;
DrawpdfFeatures drawpdfFeatures;
double baselineMiB = 0.0;

bool takeOption(const char* argument, const char* name, std::string& value)
{
    const std::size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0)
        return false;
    if (argument[length] == '\0') {
        value.clear();
        return true;
    }
    if (argument[length] != '=')
        return false;
    value = argument + length + 1;
    return true;
}

// Takes this program's own options out of argv, leaving the rest to the benchmark library.
Options parseOptions(int& argc, char** argv)
{
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (takeOption(argv[i], "--peers_pages", value)) {
            options.pages.clear();
            for (std::size_t start = 0; start < value.size();) {
                const std::size_t comma = std::min(value.find(',', start), value.size());
                options.pages.push_back(std::max(1, std::atoi(value.substr(start, comma - start).c_str())));
                start = comma + 1;
            }
        } else if (takeOption(argv[i], "--peers_workloads", value)) {
            options.workloads.clear();
            for (std::size_t start = 0; start < value.size();) {
                const std::size_t comma = std::min(value.find(',', start), value.size());
                const std::string name = value.substr(start, comma - start);
                const auto found = std::find_if(std::begin(allWorkloads), std::end(allWorkloads),
                                                [&name](const Workload& w) { return name == w.name; });
                if (found == std::end(allWorkloads)) {
                    std::fprintf(stderr, "peers_bench: no workload named %s\n", name.c_str());
                    std::exit(1);
                }
                options.workloads.push_back(&*found);
                start = comma + 1;
            }
        } else if (takeOption(argv[i], "--peers_repetitions", value)) {
            options.repetitions = std::max(1, std::atoi(value.c_str()));
        } else if (takeOption(argv[i], "--peers_dir", value)) {
            options.directory = value;
        } else if (takeOption(argv[i], "--peers_keep", value)) {
            options.keep = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return options;
}

std::string makeScratchDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/peers_bench.XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder from " + pattern);
    return pattern;
}

void measure(benchmark::State& state, const Workload& workload, const Library& library, int pages, const std::string& path)
{
    WriteJob job;
    job.path = path;
    job.workload = workload.kind;
    job.pages = pages;
    if (std::strcmp(library.name, "drawpdf") == 0) {
        job.drawText = drawpdfFeatures.text;
        job.drawImage = drawpdfFeatures.image;
        if (!job.drawText || !job.drawImage)
            state.SetLabel(!job.drawText && !job.drawImage ? "NO TEXT, NO IMAGE"
                           : !job.drawText                 ? "NO TEXT"
                                                           : "NO IMAGE");
    }
    ChildResult last;
    for (auto _ : state) {
        last = runInChild([&] {
            const auto start = std::chrono::steady_clock::now();
            library.write(job);
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            struct stat info {};
            if (::stat(job.path.c_str(), &info) != 0)
                throw std::runtime_error("no file at " + job.path);
            return ChildReport{elapsed.count(), static_cast<std::uint64_t>(info.st_size), {}};
        });
        if (!last.ok) {
            state.SkipWithError(last.error.c_str());
            break;
        }
        state.SetIterationTime(last.report.seconds);
    }
    if (!last.ok)
        return;
    const double seconds = last.report.seconds;
    const double bytes = static_cast<double>(last.report.bytes);
    const double peakMiB = static_cast<double>(last.peakRssKiB) / 1024.0;
    samples[workload.name][library.name][pages].push_back({seconds, last.cpuSeconds, bytes, peakMiB});
    state.counters["ms/doc"] = seconds * 1e3;
    state.counters["cpu_ms/doc"] = last.cpuSeconds * 1e3;
    state.counters["pages/s"] = pages / seconds;
    state.counters["bytes"] = bytes;
    state.counters["KB/page"] = bytes / 1000.0 / pages;
    state.counters["peak_MiB"] = peakMiB;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

Sample medianOf(const std::vector<Sample>& runs)
{
    std::vector<double> seconds, cpu, bytes, peak;
    for (const Sample& run : runs) {
        seconds.push_back(run.seconds);
        cpu.push_back(run.cpuSeconds);
        bytes.push_back(run.bytes);
        peak.push_back(run.peakMiB);
    }
    return {median(seconds), median(cpu), median(bytes), median(peak)};
}

void printTable(const Options& options, const Workload& workload)
{
    auto& samples = ::samples[workload.name];
    std::printf("\n%s workload, medians of each library's runs (time inside the child, from opening the "
                "document to the closed file)\n", workload.name);
    std::printf("peak RSS includes what every forked child inherits: an idle child peaks at %.1f MiB\n", baselineMiB);
    for (const int pages : options.pages) {
        std::printf("\nN = %d pages\n", pages);
        std::printf("%-9s %5s %10s %8s %9s %10s %12s %8s %9s %13s\n", "library", "runs", "ms/doc", "ms/page",
                    "pages/s", "cpu ms/doc", "bytes", "KB/page", "peak MiB", "time/drawpdf");
        const auto reference = samples["drawpdf"].find(pages);
        const double drawpdfSeconds =
            reference != samples["drawpdf"].end() && !reference->second.empty() ? medianOf(reference->second).seconds : 0.0;
        for (const Library& library : libraries) {
            const auto found = samples[library.name].find(pages);
            if (found == samples[library.name].end() || found->second.empty()) {
                std::printf("%-9s %5s %10s\n", library.name, "0", "(failed or filtered out)");
                continue;
            }
            const Sample m = medianOf(found->second);
            char ratio[32] = "-";
            if (drawpdfSeconds > 0)
                std::snprintf(ratio, sizeof ratio, "%.2f", m.seconds / drawpdfSeconds);
            std::printf("%-9s %5zu %10.1f %8.3f %9.0f %10.1f %12.0f %8.2f %9.1f %13s\n", library.name,
                        found->second.size(), m.seconds * 1e3, m.seconds * 1e3 / pages, pages / m.seconds,
                        m.cpuSeconds * 1e3, m.bytes, m.bytes / 1000.0 / pages, m.peakMiB, ratio);
        }
    }
    std::printf("\ntime/drawpdf (wall time) above 1 means the peer is slower than drawpdf. cpu ms/doc is the child's "
                "user + system time from fork to exit. KB = 1000 bytes.\n");
    if (!drawpdfFeatures.text || !drawpdfFeatures.image)
        std::printf("NOTE: NOT LIKE FOR LIKE: drawpdf ran without %s (this build says: %s); the peers drew "
                    "everything.\n",
                    !drawpdfFeatures.text && !drawpdfFeatures.image ? "text and the image"
                    : !drawpdfFeatures.text                          ? "text"
                                                                     : "the image",
                    (!drawpdfFeatures.text ? drawpdfFeatures.textMessage : drawpdfFeatures.imageMessage).c_str());
}

std::string fileName(const Options& options, const Workload& workload, const Library& library, int pages)
{
    return options.directory + "/" + workload.name + "-" + library.name + "-" + std::to_string(pages) + ".pdf";
}

// Finds out, in a child of its own so the parent stays small, what this build of drawpdf can draw.
DrawpdfFeatures probe()
{
    const ChildResult result = runInChild([] {
        const DrawpdfFeatures features = probeDrawpdf();
        return ChildReport{0.0, 0,
                           std::string(features.text ? "1" : "0") + (features.image ? "1" : "0") +
                               features.textMessage + '\n' + features.imageMessage};
    });
    if (!result.ok)
        throw std::runtime_error("drawpdf cannot draw the workload: " + result.error);
    DrawpdfFeatures features;
    const std::string& note = result.report.note;
    features.text = note.size() > 0 && note[0] == '1';
    features.image = note.size() > 1 && note[1] == '1';
    const std::size_t split = note.find('\n', 2);
    features.textMessage = note.substr(2, split == std::string::npos ? std::string::npos : split - 2);
    if (split != std::string::npos)
        features.imageMessage = note.substr(split + 1);
    return features;
}

} // namespace

int main(int argc, char** argv)
{
    // The libraries' runs are interleaved by default, so a load that comes and goes on the machine
    // spreads over all of them instead of skewing the ratios; --benchmark_enable_random_interleaving=false
    // turns it off.
    std::vector<char*> arguments(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    const bool interleaveGiven = std::any_of(arguments.begin() + 1, arguments.end(), [](const char* argument) {
        return std::strncmp(argument, "--benchmark_enable_random_interleaving", 38) == 0;
    });
    if (!interleaveGiven)
        arguments.insert(arguments.begin() + 1, interleave);
    arguments.push_back(nullptr);
    argc = static_cast<int>(arguments.size()) - 1;
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    Options options = parseOptions(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        // Made before the first fork, so every child inherits the same pixels instead of making its own.
        imagePixels();
        baselineMiB = static_cast<double>(runInChild([] { return ChildReport(); }).peakRssKiB) / 1024.0;
        drawpdfFeatures = probe();
        const bool madeDirectory = options.directory.empty();
        if (madeDirectory)
            options.directory = makeScratchDirectory();
        else
            std::filesystem::create_directories(options.directory);

        if (!drawpdfFeatures.text)
            std::printf("NOTE: drawpdf has no text in this build (%s): it runs the workload without its 40 lines "
                        "of text a page, so the comparison is NOT like for like.\n",
                        drawpdfFeatures.textMessage.c_str());
        if (!drawpdfFeatures.image)
            std::printf("NOTE: drawpdf has no images in this build (%s): it runs the workload without the "
                        "image, so the comparison is NOT like for like.\n",
                        drawpdfFeatures.imageMessage.c_str());
        std::printf("files go to %s\n", options.directory.c_str());

        for (const Workload* workload : options.workloads) {
            for (const int pages : options.pages) {
                const int repetitions = options.repetitions > 0 ? options.repetitions : pages >= 200 ? 3 : 5;
                for (const Library& library : libraries) {
                    const std::string path = fileName(options, *workload, library, pages);
                    const std::string name = std::string(workload->name) + "/" + library.name + "/" + std::to_string(pages);
                    benchmark::RegisterBenchmark(name.c_str(),
                                                 [workload, &library, pages, path](benchmark::State& state) {
                                                     measure(state, *workload, library, pages, path);
                                                 })
                        ->UseManualTime()
                        ->Iterations(1)
                        ->Repetitions(repetitions)
                        ->Unit(benchmark::kMillisecond);
                }
            }
        }
        benchmark::RunSpecifiedBenchmarks();
        for (const Workload* workload : options.workloads)
            printTable(options, *workload);
        if (!options.keep) {
            for (const Workload* workload : options.workloads)
                for (const Library& library : libraries)
                    for (const int pages : options.pages)
                        std::filesystem::remove(fileName(options, *workload, library, pages));
            if (madeDirectory)
                std::filesystem::remove(options.directory);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "peers_bench: %s\n", error.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
