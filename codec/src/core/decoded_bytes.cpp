#include "decoded_bytes.hpp"

#include <algorithm>
#include <cstring>

namespace tarvinel::detail {
namespace {

constexpr std::size_t kInitialBuffer = 512 * 1024;

// No bigger than the bytes the header promises: a small file's run would
// spend more on zeroing the buffer than on decoding. reserve() grows it
// when a text holds more than it says.
std::size_t initialBufferFor(std::int64_t byteCount) {
    return static_cast<std::size_t>(std::clamp<std::int64_t>(byteCount, 1, static_cast<std::int64_t>(kInitialBuffer)));
}

}  // namespace

DecodedBytes::DecodedBytes(ByteWriter& out, std::int64_t byteCount, std::int64_t holdFrom, Sha256* hash)
    : out_(out), byteCount_(byteCount), holdFrom_(holdFrom), buffer_(initialBufferFor(byteCount)), hash_(hash) {}

std::uint8_t* DecodedBytes::reserve(std::size_t n) {
    if (buffer_.size() - used_ < n) buffer_.resize(used_ + n);
    return buffer_.data() + used_;
}

void DecodedBytes::flush() { writeUpTo(std::min(byteCount_, holdFrom_)); }

void DecodedBytes::finish() { writeUpTo(byteCount_); }

void DecodedBytes::flushBefore(std::int64_t offset) { writeUpTo(std::min({byteCount_, holdFrom_, offset})); }

void DecodedBytes::finishAt(std::int64_t end) { writeUpTo(std::min(byteCount_, end)); }

void DecodedBytes::writeUpTo(std::int64_t limit) {
    const std::int64_t end = std::min(limit, total());
    if (end <= base_) return;
    const auto n = static_cast<std::size_t>(end - base_);
    out_.write(buffer_.data(), n);
    if (hash_ != nullptr) hash_->update(buffer_.data(), n);
    std::memmove(buffer_.data(), buffer_.data() + n, used_ - n);
    used_ -= n;
    base_ = end;
}

std::span<const std::uint8_t> DecodedBytes::from(std::int64_t offset) const noexcept {
    const auto skip =
        static_cast<std::size_t>(std::clamp<std::int64_t>(offset - base_, 0, static_cast<std::int64_t>(used_)));
    return {buffer_.data() + skip, used_ - skip};
}

}  // namespace tarvinel::detail
