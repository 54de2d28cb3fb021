#include "ChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

namespace Peers {

namespace {

void writeAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The message: a status byte ('+' done, '-' failed), the seconds, the byte count, then the note or
// the error text up to the end of the pipe.
[[noreturn]] void reportAndExit(int fd, bool ok, const ChildReport& report, std::string_view text)
{
    const char status = ok ? '+' : '-';
    writeAll(fd, &status, 1);
    writeAll(fd, &report.seconds, sizeof report.seconds);
    writeAll(fd, &report.bytes, sizeof report.bytes);
    writeAll(fd, text.data(), text.size());
    ::close(fd);
    // No exit handlers: they belong to the parent (the benchmark library's among them).
    std::fflush(nullptr);
    ::_exit(ok ? 0 : 1);
}

} // namespace

ChildResult runInChild(const std::function<ChildReport()>& body)
{
    ChildResult result;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        result.error = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        result.error = std::string("fork: ") + std::strerror(errno);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return result;
    }
    if (pid == 0) {
        ::close(pipeEnds[0]);
        try {
            const ChildReport report = body();
            reportAndExit(pipeEnds[1], true, report, report.note);
        } catch (const std::exception& error) {
            reportAndExit(pipeEnds[1], false, ChildReport(), error.what());
        } catch (...) {
            reportAndExit(pipeEnds[1], false, ChildReport(), "an exception of unknown type");
        }
    }

    ::close(pipeEnds[1]);
    std::string message;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        message.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeEnds[0]);

    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.peakRssKiB = usage.ru_maxrss;
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec * 1e-6; };
    result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);

    constexpr std::size_t header = 1 + sizeof(double) + sizeof(std::uint64_t);
    if (message.size() < header) {
        if (WIFSIGNALED(status))
            result.error = std::string("the child died of signal ") + std::to_string(WTERMSIG(status)) + " (" +
                           strsignal(WTERMSIG(status)) + ")";
        else
            result.error = "the child exited with status " + std::to_string(WEXITSTATUS(status)) + " and no report";
        return result;
    }
    std::memcpy(&result.report.seconds, message.data() + 1, sizeof(double));
    std::memcpy(&result.report.bytes, message.data() + 1 + sizeof(double), sizeof(std::uint64_t));
    const std::string text = message.substr(header);
    result.ok = message[0] == '+' && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (result.ok)
        result.report.note = text;
    else
        result.error = text.empty() ? "the child failed" : text;
    return result;
}

} // namespace Peers
