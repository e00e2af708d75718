/*
 * These are the fuzzers' shared helpers. MemFile creates a memory-backed file, fills it fully at
 * construction and exposes it through a /proc/self/fd path, so code that opens files by path can
 * read or write it; contents() reads it back whole by its size. ControlBytes splits a fuzz input
 * into leading control bytes and the payload. propertyFailed reports the broken property and
 * aborts, so the fuzzer records a crash. readBlockFor turns a selector into a read-block size, and
 * asCString cuts a message at its first NUL.
 */
#include "fuzz_support.hpp"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace tarvinel::fuzz {
namespace {

int createMemFd() {
    const int fd = ::memfd_create("tarvinel-fuzz", MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    return fd;
}

}  // namespace

MemFile::MemFile() : fd_(createMemFd()) {}

MemFile::MemFile(std::string_view contents) : fd_(createMemFd()) {
    std::size_t done = 0;
    while (done < contents.size()) {
        // A write may be partial, so the loop resumes after the bytes already written. Any failure
        // aborts the run.
        const ssize_t n = ::write(fd_, contents.data() + done, contents.size() - done);
        if (n <= 0) {
            std::perror("write memfd");
            std::abort();
        }
        done += static_cast<std::size_t>(n);
    }
}

MemFile::~MemFile() { ::close(fd_); }

std::string MemFile::path() const { return "/proc/self/fd/" + std::to_string(fd_); }

std::string MemFile::contents() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) std::abort();
    std::string out(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < out.size()) {
        // pread reads at explicit offsets, so the descriptor's position, which writes leave at the
        // end, does not matter.
        const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    return out;
}

ControlBytes::ControlBytes(const std::uint8_t* data, std::size_t size, std::size_t controlSize) {
    const auto* chars = reinterpret_cast<const char*>(data);
    // When the input is shorter than the control size, all of it becomes control bytes and the
    // payload is empty.
    const std::size_t n = size < controlSize ? size : controlSize;
    controls_ = std::string_view(chars, n);
    payload_ = std::string_view(chars + n, size - n);
}

void propertyFailed(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string asCString(const std::string& message) { return std::string(message.c_str()); }

std::size_t readBlockFor(std::uint8_t selector, std::size_t textSize) {
    static constexpr std::size_t kBlocks[] = {256 * 1024, 1, 2, 3, 5, 7, 13, 16, 17, 31, 64, 73, 100, 255, 1024, 4096};
    const std::size_t block = kBlocks[selector % (sizeof(kBlocks) / sizeof(kBlocks[0]))];
    // Blocks that are tiny for a large text are raised to a thirty-second of the text, plus
    // selector%7, to bound the number of reads. For example, a 3200-byte text with selector 2
    // gives max(2,100) → 100+2 = 102.
    return block > textSize / 32 ? block : textSize / 32 + selector % 7;
}

}  // namespace tarvinel::fuzz
