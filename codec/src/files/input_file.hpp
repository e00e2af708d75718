// An input opened for reading only. The codec never writes, moves or
// recreates an input, so a read-only file encodes and decodes like any other.
// A run reads its input through one descriptor: what a path names may change
// while the run goes, the open file does not.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tarvinel/codec.hpp"

namespace tarvinel::detail {

// Reading a device can have effects of its own (a tape rewinds) or never
// end (/dev/zero), and a folder is no input at all: these are refused.
bool refusedKind(mode_t mode);
// Throws EInOutError AccessDenied for a refused kind of file.
[[noreturn]] void refuseAsInput(mode_t mode, const std::string& path);

class InputFile final : public PositionedReader {
public:
    // Opens the source's path, or reads through its descriptor: a regular
    // file from its start, by positioned reads that leave the descriptor's
    // offset alone (several readers of one input cost no descriptor each);
    // anything else from where it is. A borrowed descriptor is left open.
    // EInOutError when it cannot be opened; a folder, a character device or
    // a block device gives AccessDenied.
    explicit InputFile(const Source& source);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::string& path() const noexcept { return path_; }
    // The descriptor every read goes through, for a reader of its own; a
    // regular file's offset is set to its start first.
    int descriptorAtStart() const;
    bool isRegular() const noexcept { return regular_; }
    // Size at opening time; known for a regular file alone.
    std::optional<std::int64_t> size() const override;
    // The permission bits of a regular file that stands for itself, which
    // its outputs take after; nothing for a pipe or a caller's copy.
    std::optional<mode_t> mode() const noexcept { return mode_; }
    // Size as the 32-bit byte count of a header; EDataError "File too large"
    // from 2^31 bytes on.
    std::int32_t byteCount() const;

    // Up to n bytes; fewer only at the end of the file (0 at the end).
    std::size_t read(void* buffer, std::size_t n) override;
    // Up to n bytes from `offset` on, leaving the read position where it is
    // (a regular file only).
    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t n) override;

private:
    void openPath();
    void checkKind();
    std::size_t readFromDescriptor(void* buffer, std::size_t n);

    std::string path_;
    int fd_ = -1;
    bool ownsFd_ = false;
    bool regular_ = false;
    bool hasOwnMode_ = true;
    std::optional<mode_t> mode_;
    std::int64_t size_ = 0;
};

}  // namespace tarvinel::detail
