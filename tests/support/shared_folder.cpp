/*
 * Makes folders as the caller and plants objects in them as user kNobody. Each planting runs in a
 * forked child that drops to that user with kTeam as its only supplementary group, so the object
 * belongs to that user; a child's failure comes back as a runtime_error carrying its standard
 * error. For the Fifo and LinkToFifo traps, PlantedTrap then opens the FIFO for reading from the
 * test process, and heard() collects whatever has reached it.
 */
#include "shared_folder.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "child_process.hpp"

namespace tarvinel::test {
namespace {

void runAsNobody(const std::function<int()>& body, const std::string& what) {
    ChildSetup nobody;
    nobody.uid = kNobody;
    nobody.groups = {kTeam};
    const ChildResult planted = runForked(body, nobody);
    // The child's standard error carries reportFailure's message, so the exception names the
    // failing call.
    if (planted.exitCode != 0) throw std::runtime_error("nobody could not plant " + what + ": " + planted.err);
}

// Prints the failing call and errno's text on standard error and gives 1 as the child's exit code.
int reportFailure(const char* call) {
    std::fprintf(stderr, "%s: %s\n", call, std::strerror(errno));
    return 1;
}

int bindSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating null, so the path must be shorter than the array.
    if (path.size() >= sizeof address.sun_path) return reportFailure("socket path too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return reportFailure("socket");
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return reportFailure("bind");
    // The bound socket's file stays at path after the child ends.
    return 0;
}

}  // namespace

void makeSharedFolder(const std::string& path, SharedFolder kind) {
    const mode_t mode = kind == SharedFolder::Sticky ? 01777 : 02770;
    // The folder is made 0700 and given its full mode by chmod after chown, since mkdir's mode
    // passes through the umask.
    if (::mkdir(path.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + path);
    // A uid of -1 leaves the owner unchanged and changes only the group.
    if (kind == SharedFolder::Group && ::chown(path.c_str(), static_cast<uid_t>(-1), kTeam) != 0)
        throw std::runtime_error("cannot give " + path + " to the group");
    if (::chmod(path.c_str(), mode) != 0) throw std::runtime_error("cannot set the mode of " + path);
}

const char* nameOf(SharedFolder kind) { return kind == SharedFolder::Sticky ? "sticky_1777" : "group_2770"; }

const char* nameOf(Trap trap) {
    switch (trap) {
        case Trap::Fifo: return "fifo";
        case Trap::LinkToFifo: return "link_to_fifo";
        case Trap::LinkToStdout: return "link_to_stdout";
        case Trap::LinkToTerminal: return "link_to_tty";
        case Trap::Socket: return "socket";
    }
    // Reached only by a value outside the enum.
    return "trap";
}

PlantedTrap::PlantedTrap(Trap trap, const std::string& path) {
    std::string fifo;
    switch (trap) {
        case Trap::Fifo:
            fifo = path;
            runAsNobody([&] { return ::mkfifo(path.c_str(), 0622) == 0 ? 0 : reportFailure("mkfifo"); }, path);
            break;
        case Trap::LinkToFifo:
            // The FIFO sits at path + ".ear", and the link at path points to it.
            fifo = path + ".ear";
            runAsNobody(
                [&] {
                    if (::mkfifo(fifo.c_str(), 0622) != 0) return reportFailure("mkfifo");
                    return ::symlink(fifo.c_str(), path.c_str()) == 0 ? 0 : reportFailure("symlink");
                },
                path);
            break;
        case Trap::LinkToStdout:
            runAsNobody([&] { return ::symlink("/proc/self/fd/1", path.c_str()) == 0 ? 0 : reportFailure("symlink"); },
                        path);
            break;
        case Trap::LinkToTerminal:
            runAsNobody([&] { return ::symlink("/dev/tty", path.c_str()) == 0 ? 0 : reportFailure("symlink"); }, path);
            break;
        case Trap::Socket: runAsNobody([&] { return bindSocket(path); }, path); break;
    }
    // Only the traps with a FIFO have something to listen at; the others leave ear_ at -1.
    if (fifo.empty()) return;
    // O_NONBLOCK keeps the open from waiting for a writer and lets later reads return at once when
    // the FIFO is empty.
    ear_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (ear_ < 0) throw std::runtime_error("cannot listen at " + fifo);
}

PlantedTrap::~PlantedTrap() {
    if (ear_ >= 0) ::close(ear_);
}

std::string PlantedTrap::heard() {
    std::string bytes;
    char block[65536];
    // Reading stops at 0 (no writer left) or -1 (EAGAIN, nothing waiting), so heard() never
    // blocks.
    for (ssize_t n; ear_ >= 0 && (n = ::read(ear_, block, sizeof block)) > 0;)
        bytes.append(block, static_cast<std::size_t>(n));
    return bytes;
}

}  // namespace tarvinel::test
