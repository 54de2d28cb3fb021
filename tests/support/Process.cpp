#include "support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

extern char** environ;

namespace drawpdf::test {

namespace {

// The Debian package that brings each reader, so a missing one is a one-line fix.
std::string_view packageOf(std::string_view tool)
{
    if (tool == "qpdf")
        return "qpdf";
    if (tool == "mutool")
        return "mupdf-tools";
    if (tool.starts_with("pdf"))
        return "poppler-utils";
    return tool;
}

class Pipe {
public:
    Pipe()
    {
        if (pipe2(fds_, O_CLOEXEC) != 0)
            fds_[0] = fds_[1] = -1;
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool valid() const noexcept { return fds_[0] >= 0; }
    int readEnd() const noexcept { return fds_[0]; }
    int writeEnd() const noexcept { return fds_[1]; }
    void closeRead() noexcept { closeFd(fds_[0]); }
    void closeWrite() noexcept { closeFd(fds_[1]); }

private:
    static void closeFd(int& fd) noexcept
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    int fds_[2] = {-1, -1};
};

// Reads what one poll said is ready; returns false once the writer has closed its end. One read per
// wake-up, so a full stderr pipe is never left waiting behind a blocking read of stdout.
bool drain(int fd, std::string& text)
{
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
            return true;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return false;
    }
}

} // namespace

std::string ProcessResult::commandLine() const
{
    std::string line;
    for (const std::string& argument : command) {
        if (!line.empty())
            line += ' ';
        line += argument;
    }
    return line;
}

std::string ProcessResult::describe(bool withStdout) const
{
    std::string text = commandLine();
    if (!started) {
        text += ": " + problem;
        return text;
    }
    if (timedOut)
        text += ": " + problem;
    else
        text += ": exit " + std::to_string(exitCode);
    auto appendIndented = [&text](std::string_view label, std::string_view body) {
        constexpr std::size_t limit = 4000;
        text += "\n    ";
        text += label;
        text += ":";
        if (body.size() > limit)
            body = body.substr(0, limit);
        std::size_t start = 0;
        while (start < body.size()) {
            std::size_t end = body.find('\n', start);
            if (end == std::string_view::npos)
                end = body.size();
            text += "\n      ";
            text += body.substr(start, end - start);
            start = end + 1;
        }
    };
    appendIndented("stderr", err.empty() ? std::string_view("(empty)") : std::string_view(err));
    if (withStdout && !out.empty())
        appendIndented("stdout", out);
    return text;
}

ProcessResult runProcess(const std::vector<std::string>& command, StandardOutput standardOutput,
                         int timeoutSeconds)
{
    ProcessResult result;
    result.command = command;
    if (command.empty()) {
        result.problem = "no program given";
        return result;
    }

    Pipe outPipe;
    Pipe errPipe;
    if (!outPipe.valid() || !errPipe.valid()) {
        result.problem = std::string("cannot create a pipe: ") + std::strerror(errno);
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (standardOutput == StandardOutput::Capture)
        posix_spawn_file_actions_adddup2(&actions, outPipe.writeEnd(), STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errPipe.writeEnd(), STDERR_FILENO);

    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = -1;
    int spawnError = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    outPipe.closeWrite();
    errPipe.closeWrite();
    if (spawnError != 0) {
        if (spawnError == ENOENT)
            result.problem = command[0] + " not found: install " + std::string(packageOf(command[0]));
        else
            result.problem = "cannot start " + command[0] + ": " + std::strerror(spawnError);
        return result;
    }
    result.started = true;

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    bool outOpen = standardOutput == StandardOutput::Capture;
    bool errOpen = true;
    if (!outOpen)
        outPipe.closeRead();
    while (outOpen || errOpen) {
        pollfd fds[2];
        nfds_t count = 0;
        if (outOpen)
            fds[count++] = {outPipe.readEnd(), POLLIN, 0};
        if (errOpen)
            fds[count++] = {errPipe.readEnd(), POLLIN, 0};
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            result.timedOut = true;
            result.problem = "killed after " + std::to_string(timeoutSeconds) + " s";
            ::kill(pid, SIGKILL);
            break;
        }
        int ready = ::poll(fds, count, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            break;
        for (nfds_t i = 0; i < count && ready > 0; ++i) {
            if (fds[i].revents == 0)
                continue;
            bool isOut = outOpen && fds[i].fd == outPipe.readEnd();
            if (!drain(fds[i].fd, isOut ? result.out : result.err)) {
                if (isOut)
                    outOpen = false;
                else
                    errOpen = false;
            }
        }
    }

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    return result;
}

} // namespace drawpdf::test
