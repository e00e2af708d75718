#include "stdin_spool.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <vector>

namespace tarvinel::cli {

namespace {

constexpr std::size_t kSpoolBlock = std::size_t{256} << 10;

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    if (folder != nullptr && *folder != '\0') return folder;
    return "/tmp";
}

[[noreturn]] void failSpooling(int error, const std::string& source) {
    throw CliFailure(std::string{"cannot keep a copy: "} + std::strerror(error), source);
}

void writeAll(int fd, const char* data, std::size_t size, const std::string& source) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            failSpooling(errno, source);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// The path under which an open descriptor's file can be opened again.
std::string reopenablePath(int fd) {
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    const int probe = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0) return {};
    ::close(probe);
    return path;
}

// A pipe's bytes can be read only once, and the codec reads its input more
// than once (envelope, byte count, data).
bool isPipe(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

InputSource::InputSource(const std::string& argument, std::istream& in) {
    if (isStandardStream(argument)) {
        fromStandardInput_ = true;
        displayName_ = kStandardInputName;
        makeSpool();
        spoolOrRelease(in);
        return;
    }
    displayName_ = argument;
    if (!isPipe(argument)) {
        path_ = argument;
        return;
    }
    std::ifstream pipe(argument, std::ios::binary);
    if (!pipe) throw CliFailure("cannot open the pipe", displayName_);
    makeSpool();
    spoolOrRelease(pipe);
}

void InputSource::makeSpool() {
    std::string pattern = temporaryFolder() + "/tarvinel-stdin-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) failSpooling(errno, displayName_);
    spoolFd_ = fd;
    path_ = reopenablePath(spoolFd_);
    if (path_.empty()) {
        namedSpool_ = pattern;
        path_ = pattern;
    } else {
        ::unlink(pattern.c_str());
    }
}

void InputSource::spoolOrRelease(std::istream& in) {
    try {
        spool(in);
    } catch (...) {
        release();
        throw;
    }
}

InputSource::~InputSource() { release(); }

void InputSource::release() noexcept {
    if (spoolFd_ >= 0) ::close(spoolFd_);
    if (!namedSpool_.empty()) ::unlink(namedSpool_.c_str());
    spoolFd_ = -1;
    namedSpool_.clear();
}

void InputSource::spool(std::istream& in) {
    std::vector<char> block(kSpoolBlock);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        writeAll(spoolFd_, block.data(), static_cast<std::size_t>(in.gcount()), displayName_);
    }
    if (in.bad()) throw CliFailure("read error", displayName_);
}

}  // namespace tarvinel::cli
