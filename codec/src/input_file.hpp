// An input opened for reading only. The codec never writes, moves or
// recreates an input, so a read-only file encodes and decodes like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvinel::detail {

class InputFile {
public:
    // EInOutError when the path cannot be opened; a folder gives AccessDenied.
    explicit InputFile(std::string path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& path() const noexcept { return path_; }
    bool isRegular() const noexcept { return regular_; }
    // Size at opening time.
    std::int64_t size() const noexcept { return size_; }
    // Size as the 32-bit byte count of a header; EDataError "File too large"
    // from 2^31 bytes on.
    std::int32_t byteCount() const;

    // Up to n bytes; fewer only at the end of the file (0 at the end).
    std::size_t read(void* buffer, std::size_t n);
    // Exactly n bytes; EInOutError ReadBeyondEnd when the file ends first.
    void readExactly(void* buffer, std::size_t n);
    // Up to n bytes from `offset` on, leaving the read position where it is
    // (a regular file only).
    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t n);

private:
    std::string path_;
    int fd_ = -1;
    bool regular_ = false;
    std::int64_t size_ = 0;
};

}  // namespace tarvinel::detail
