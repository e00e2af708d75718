// Runs a program, or a piece of the test program itself, as a child
// process under real conditions: a file-size limit, another user, a kill.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvinel::test {

struct ChildResult {
    int exitCode = -1;  // -1 when ended by a signal
    int signal = 0;
    std::string out;           // standard output
    std::string err;           // standard error
    long peakResidentKib = 0;  // the child's peak resident memory (getrusage's ru_maxrss)
};

struct ChildSetup {
    // File-size limit in bytes (RLIMIT_FSIZE), SIGXFSZ ignored so that a
    // write past it fails with EFBIG; 0: no limit.
    off_t fileSizeLimit = 0;
    // false: SIGXFSZ keeps its default action under the limit, as a shell's
    // `ulimit -f` leaves it, so that what is run must keep it from ending
    // the process itself.
    bool ignoreFileSizeSignal = true;
    // Signals the child starts with ignored, as under nohup.
    std::vector<int> ignoredSignals;
    // Run as this user and group (privileges dropped for good); -1: as is.
    int uid = -1;
    // Supplementary groups of that user (none by default).
    std::vector<gid_t> groups;
    std::string workingFolder;
    // Standard output is a pipe, as in "cmd | less", rather than a file
    // (runProgram only); `out` holds what came through it.
    bool pipedOutput = false;
    // Standard output is a pseudo-terminal, as in an interactive shell
    // (runProgram only); `out` holds what was shown on it, line ends as
    // the terminal turns them ("\r\n").
    bool terminalOutput = false;
};

// Runs `program` with `args` and waits for it.
ChildResult runProgram(const std::string& program, const std::vector<std::string>& args, const ChildSetup& setup = {});

// Runs `body` in a forked child under `setup`; its return value is the
// child's exit code and what it prints goes to `err`.
ChildResult runForked(const std::function<int()>& body, const ChildSetup& setup = {});

// A run of `program` that the test may kill while it works. Every signal
// but those the setup ignores starts at its default action, as a terminal
// gives it.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& args, const ChildSetup& setup = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const noexcept { return pid_; }
    // Kills with `signal` (if still running) and reaps the child.
    ChildResult kill(int signal);
    ChildResult wait();
    // True once the child has ended (it is not reaped yet).
    bool finished();

private:
    pid_t pid_;
    int outFd_;
    int errFd_;
    bool reaped_ = false;
    ChildResult result_;
};

// A signal's short name, fit for a test's name: "INT", "TERM", "RTMIN_3".
std::string signalName(int signal);

}  // namespace tarvinel::test
