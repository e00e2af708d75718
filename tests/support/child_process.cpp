/*
 * Starts a child by fork, either running another program through execv or running a function of
 * the test program itself, and gathers its exit code, signal, peak memory and output. Standard
 * error, and standard output unless it is a pipe or pseudo-terminal, go to anonymous memory files
 * made before the fork: the child inherits them, and the parent reads them back from offset 0 once
 * the child has ended and been reaped with wait4. In the child, applySetup sets the output,
 * folder, signals, file-size limit and user before any work starts. RunningProgram splits the same
 * steps so that a test can poll, kill and reap later, and it keeps the result once reaped.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

namespace tarvinel::test {
namespace {

// MFD_CLOEXEC closes this descriptor at exec, but the copies that dup2 puts at 1 and 2 in the
// child lack the flag, so the program still writes into the file.
int captureFd(const char* name) {
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error("memfd_create failed");
    return fd;
}

std::string drain(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    // The size comes from fstat, and pread reads from offset 0, so the whole text is read back
    // whatever the shared file offset stands at after the child's writes.
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    // A failed read (-1) gives an empty string rather than a resize to a huge size.
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    ::close(fd);
    return text;
}

// In the child, before its work starts. Any failure ends the child at once.
void applySetup(const ChildSetup& setup, int out, int err) {
    // Exit codes 120 to 123 tell which setup step failed, apart from 127 for a failed exec and 125
    // for an exception in runForked.
    if (::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(120);
    if (!setup.workingFolder.empty() && ::chdir(setup.workingFolder.c_str()) != 0) ::_exit(121);
    for (const int signal : setup.ignoredSignals) ::signal(signal, SIG_IGN);
    if (setup.fileSizeLimit > 0) {
        ::signal(SIGXFSZ, setup.ignoreFileSizeSignal ? SIG_IGN : SIG_DFL);
        // Soft and hard limits are the same value, so the child cannot raise its limit again.
        const rlimit limit{static_cast<rlim_t>(setup.fileSizeLimit), static_cast<rlim_t>(setup.fileSizeLimit)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(122);
    }
    // setgroups and setgid need the privileges that setuid gives up, so they must come first; the
    // group id is the user id, for example 65534 for both.
    if (setup.uid >= 0) {
        const auto id = static_cast<uid_t>(setup.uid);
        if (::setgroups(setup.groups.size(), setup.groups.data()) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0)
            ::_exit(123);
    }
}

// Everything that comes through a pipe until its writers close it.
std::string readToEnd(int fd) {
    std::string text;
    char block[65536];
    for (;;) {
        // Reads until end of file or an error; EINTR is retried. A pseudo-terminal's reading end
        // fails with EIO once the child's end is closed, and that ends the loop as end of file
        // would.
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(block, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// `out` < 0: what came through a pipe is `piped`.
ChildResult reap(pid_t pid, int out, int err, std::string piped = {}) {
    int status = 0;
    struct rusage usage {};
    // wait4 is retried while it fails, and it also fills the rusage whose ru_maxrss (in KiB)
    // becomes peakResidentKib.
    while (::wait4(pid, &status, 0, &usage) < 0) {
    }
    ChildResult result;
    result.peakResidentKib = usage.ru_maxrss;
    // Ended by a signal, exitCode keeps its -1 and signal takes the signal's number.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = out >= 0 ? drain(out) : std::move(piped);
    result.err = drain(err);
    return result;
}

// program is taken by value so that argv[0] can point into a writable string; args are copied for
// the same reason, since execv takes char*.
[[noreturn]] void execProgram(std::string program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

pid_t forkOrThrow() {
    // Flushing before the fork keeps stdio output still buffered in the test from being written
    // twice, once by each process.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    return pid;
}

}  // namespace

ChildResult runProgram(const std::string& program, const std::vector<std::string>& args, const ChildSetup& setup) {
    int pipe[2] = {-1, -1};
    // O_CLOEXEC on both ends still lets the child write, because dup2 gives its standard output a
    // copy without the flag.
    if (setup.pipedOutput && ::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // The terminal's two ends: what the child writes to the second is read
    // from the first, as a terminal window reads it.
    if (setup.terminalOutput) {
        // The master end lands in pipe[0] and the slave end in pipe[1], so the code below treats a
        // terminal just as it treats a pipe.
        if (::openpty(&pipe[0], &pipe[1], nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
        ::fcntl(pipe[0], F_SETFD, FD_CLOEXEC);
        ::fcntl(pipe[1], F_SETFD, FD_CLOEXEC);
    }
    const bool throughPipe = setup.pipedOutput || setup.terminalOutput;
    const int out = throughPipe ? pipe[1] : captureFd("child-out");
    const int err = captureFd("child-err");
    const pid_t pid = forkOrThrow();
    if (pid == 0) {
        applySetup(setup, out, err);
        execProgram(program, args);
    }
    // A memory file never fills, so nothing needs reading while the child runs; the parent only
    // reaps it.
    if (!throughPipe) return reap(pid, out, err);
    ::close(pipe[1]);
    // Read while the child runs, so that a full pipe never stops it. A
    // terminal's reading end fails (EIO) once the child has closed its end.
    std::string piped = readToEnd(pipe[0]);
    // out is passed as -1 so that reap takes the text read from the pipe instead of draining a
    // file.
    return reap(pid, -1, err, std::move(piped));
}

ChildResult runForked(const std::function<int()>& body, const ChildSetup& setup) {
    const int out = captureFd("child-out");
    const int err = captureFd("child-err");
    const pid_t pid = forkOrThrow();
    if (pid == 0) {
        applySetup(setup, out, err);
        int code = 0;
        try {
            // body runs in the forked copy of the test program without exec; its return value
            // becomes the exit code, and an exception becomes 125 with its message on standard
            // error.
            code = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "uncaught: %s\n", e.what());
            code = 125;
        }
        // _exit skips stdio's flushing at exit, so the output is flushed here first.
        std::fflush(nullptr);
        ::_exit(code);
    }
    return reap(pid, out, err);
}

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const ChildSetup& setup)
    : outFd_(captureFd("child-out")), errFd_(captureFd("child-err")) {
    pid_ = forkOrThrow();
    if (pid_ == 0) {
        // A test runner started in the background ignores SIGINT, and the
        // child would inherit that: give it the signals a terminal gives.
        for (int signal = 1; signal <= SIGRTMAX; ++signal) {
            if (signal != SIGKILL && signal != SIGSTOP) ::signal(signal, SIG_DFL);
        }
        applySetup(setup, outFd_, errFd_);
        execProgram(program, args);
    }
}

RunningProgram::~RunningProgram() {
    // A child never reaped is killed and reaped here, so none is left running once the object is
    // gone.
    if (!reaped_) kill(SIGKILL);
}

bool RunningProgram::finished() {
    if (reaped_) return true;
    siginfo_t info{};
    // WNOWAIT leaves the ended child waitable, so wait() can still reap it with wait4 and its
    // rusage; si_pid is checked because WNOHANG returns 0 with si_pid still 0 while the child
    // runs.
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

ChildResult RunningProgram::wait() {
    if (!reaped_) {
        result_ = reap(pid_, outFd_, errFd_);
        reaped_ = true;
    }
    return result_;
}

ChildResult RunningProgram::kill(int signal) {
    // Once reaped, no signal is sent and the stored result is returned.
    if (!reaped_) ::kill(pid_, signal);
    return wait();
}

std::string signalName(int signal) {
    // Realtime signals are named from SIGRTMIN, so SIGRTMIN+3 gives "RTMIN_3"; sigabbrev_np gives
    // a name without "SIG", such as "INT", and an unknown number falls back to "SIG" and the
    // number.
    if (signal >= SIGRTMIN && signal <= SIGRTMAX) return "RTMIN_" + std::to_string(signal - SIGRTMIN);
    const char* name = ::sigabbrev_np(signal);
    return name != nullptr ? name : "SIG" + std::to_string(signal);
}

}  // namespace tarvinel::test
