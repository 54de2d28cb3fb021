// The workloads written through each library. Every writer makes one complete file at
// job.path and throws std::runtime_error (or the library's own exception) when it cannot.
#pragma once

#include <string>

namespace Peers {

enum class WorkloadKind { Report, Article, Cjk };

struct WriteJob {
    std::string path;
    WorkloadKind workload = WorkloadKind::Report;
    int pages = 50;
    // drawpdf may not have text or images yet; the peers always draw both.
    bool drawText = true;
    bool drawImage = true;
};

void writeDrawpdf(const WriteJob& job);
void writeCairo(const WriteJob& job);
void writeHaru(const WriteJob& job);
void writePodofo(const WriteJob& job);

// Which parts of the workload this build of drawpdf can draw. A part is missing only when the library
// says it is "not available in this build"; any other failure is thrown.
struct DrawpdfFeatures {
    bool text = true;
    bool image = true;
    std::string textMessage;
    std::string imageMessage;
};
DrawpdfFeatures probeDrawpdf();

} // namespace Peers
