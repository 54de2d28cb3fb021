#pragma once

#include <string>
#include <vector>

namespace drawpdf::test {

// What one run of an external program gave back.
struct ProcessResult {
    std::vector<std::string> command;
    // False when the program could not be started (not installed, not executable).
    bool started = false;
    // The exit status; 128 + signal number when a signal ended it, -1 when it never started.
    int exitCode = -1;
    bool timedOut = false;
    std::string out;
    std::string err;
    // Why the program did not start, or why it was stopped.
    std::string problem;

    bool succeeded() const noexcept { return started && !timedOut && exitCode == 0; }
    // The command as one line, for messages only: it is never run through a shell.
    std::string commandLine() const;
    // "TOOL ARGS: exit N" followed by stderr (and stdout when asked), for failure messages.
    std::string describe(bool withStdout = false) const;
};

enum class StandardOutput { Capture, Discard };

// Runs command[0] (found through PATH) with the given arguments, stdin from /dev/null, and waits for it.
// Arguments go to the program as they are: no shell ever sees a file name. A program that runs longer
// than timeoutSeconds is killed.
ProcessResult runProcess(const std::vector<std::string>& command,
                         StandardOutput standardOutput = StandardOutput::Capture, int timeoutSeconds = 120);

} // namespace drawpdf::test
