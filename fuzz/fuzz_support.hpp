// Shared pieces of the fuzz harnesses: in-memory files that the codec's
// path-based API can open, a small reader of the harness's control bytes,
// and the property check that stops a run loudly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvinel::fuzz {

// An anonymous in-memory file (memfd). The codec reaches it by path through
// /proc/self/fd/N, so nothing touches the disk.
class MemFile {
public:
    MemFile();
    explicit MemFile(std::string_view contents);
    ~MemFile();
    MemFile(const MemFile&) = delete;
    MemFile& operator=(const MemFile&) = delete;

    int fd() const noexcept { return fd_; }
    std::string path() const;
    // The whole content, whatever the descriptor's offset.
    std::string contents() const;

private:
    int fd_;
};

// Takes control values from the front of a fuzz input; the rest is the
// payload. Reads past the end give 0, so every input is usable.
class ControlBytes {
public:
    ControlBytes(const std::uint8_t* data, std::size_t size, std::size_t controlSize);
    std::uint8_t at(std::size_t i) const noexcept { return i < controls_.size() ? controls_[i] : 0; }
    std::string_view payload() const noexcept { return payload_; }

private:
    std::string_view controls_;
    std::string_view payload_;
};

// A broken property: prints what and where, then aborts, so that libFuzzer
// saves the input and the replay test fails.
[[noreturn]] void propertyFailed(const char* file, int line, const std::string& what);

// An exception's message as what() shows it: a C string, so it stops at the
// first NUL byte of the text it quotes.
std::string asCString(const std::string& message);

// A read block size for the codec's line reader: the normal one, or a small
// one that puts block boundaries inside lines and line ends (at most about
// 32 blocks for a text of `textSize` bytes, to keep runs quick).
std::size_t readBlockFor(std::uint8_t selector, std::size_t textSize);

}  // namespace tarvinel::fuzz

#define FUZZ_REQUIRE(cond, what)                                                   \
    do {                                                                           \
        if (!(cond)) ::tarvinel::fuzz::propertyFailed(__FILE__, __LINE__, (what)); \
    } while (0)
