// Decoded bytes on their way to the output. Never more than the byte count
// goes out, and bytes from `holdFrom` on stay back until finish(): the
// strict decoder holds the last group, whose pad bytes are checked only at
// the end of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tarvinel/core.hpp"

namespace tarvinel::detail {

// Decoded bytes a decoder gathers before it writes them, even within one
// block of the text.
inline constexpr std::int64_t kDecodedFlushThreshold = 1024 * 1024;

class DecodedBytes {
public:
    // `hash`, when given, is fed every byte written, in order.
    DecodedBytes(ByteWriter& out, std::int64_t byteCount, std::int64_t holdFrom, Sha256* hash = nullptr);

    // Room for n more bytes at the end; added(k) then appends the first k.
    std::uint8_t* reserve(std::size_t n);
    void added(std::size_t n) noexcept { used_ += n; }
    // Bytes decoded so far.
    std::int64_t total() const noexcept { return base_ + static_cast<std::int64_t>(used_); }
    // Bytes written out so far.
    std::int64_t written() const noexcept { return base_; }

    // Writes what may go out before the end of the text.
    void flush();
    // Writes everything up to the byte count.
    void finish();
    // As flush(), keeping back the bytes from `offset` on as well.
    void flushBefore(std::int64_t offset);
    // Writes everything up to `end` (at most the byte count); the rest is
    // dropped.
    void finishAt(std::int64_t end);
    // The decoded bytes from stream offset `from` on, which must still be
    // here (not flushed): from >= the byte count or from >= holdFrom.
    std::span<const std::uint8_t> from(std::int64_t offset) const noexcept;

private:
    void writeUpTo(std::int64_t limit);

    ByteWriter& out_;
    std::int64_t byteCount_;
    std::int64_t holdFrom_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
    std::int64_t base_ = 0;  // stream offset of buffer_[0]
    Sha256* hash_;
};

}  // namespace tarvinel::detail
