// Runs one measurement in a forked child, so that the peak memory the parent reads back belongs to the
// library under test and nothing it allocates outlives the run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Peers {

// What the child reports about itself.
struct ChildReport {
    double seconds = 0.0;
    std::uint64_t bytes = 0;
    std::string note;
};

struct ChildResult {
    bool ok = false;
    ChildReport report;
    // ru_maxrss of the child (wait4), in KiB.
    long peakRssKiB = 0;
    // User and system time of the whole child, fork to exit: less disturbed than wall time by other
    // work on the machine.
    double cpuSeconds = 0.0;
    // Why the child failed: its exception text, or how it ended.
    std::string error;
};

// Forks, runs body in the child and sends its report back through a pipe; the parent waits for the
// child with wait4 and takes its peak resident set size from the rusage. An exception in body fails
// the run with its text; the child never returns into the caller's code.
ChildResult runInChild(const std::function<ChildReport()>& body);

} // namespace Peers
