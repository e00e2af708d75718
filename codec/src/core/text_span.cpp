/*
 * Wraps a byte reader so that only one span of the input can be seen. Reads stop at span.end.
 * Bytes before span.start come through with every character except CR and LF turned into a space,
 * so offsets and line counts stay those of the whole input. readerWithin returns the reader
 * unwrapped when the span covers everything. TextAt::open builds the wrapper over a fresh pass of
 * its input.
 */
#include "text_span.hpp"

#include <algorithm>

namespace tarvinel::detail {
namespace {

// The bytes before the text are read and blanked rather than skipped: the
// readers count lines and offsets from the input's start, and a text's
// line numbers are the input's, as the user sees them.
class SpanReader final : public ByteReader {
public:
    SpanReader(std::unique_ptr<ByteReader> whole, const TextSpan& span) : whole_(std::move(whole)), span_(span) {}

    std::size_t read(void* buffer, std::size_t n) override {
        // Sequential reads keep their own offset in position_, which is needed both to cap the
        // count at span.end and to know which bytes fall before span.start.
        const std::size_t got = whole_->read(buffer, limited(position_, n));
        blankBefore(position_, buffer, got);
        position_ += static_cast<std::int64_t>(got);
        return got;
    }

    std::optional<std::int64_t> size() const override {
        const std::optional<std::int64_t> size = whole_->size();
        if (!size || !span_.end) return size;
        // The smaller of the two wins: a 1000-byte input with span end 600 reports 600.
        return std::min(*size, *span_.end);
    }

    std::size_t readAt(std::int64_t offset, void* buffer, std::size_t n) override {
        const std::size_t got = whole_->readAt(offset, buffer, limited(offset, n));
        blankBefore(offset, buffer, got);
        return got;
    }

private:
    std::size_t limited(std::int64_t offset, std::size_t n) const noexcept {
        if (!span_.end) return n;
        // Clamped at zero so that a read at or past the end asks for nothing: end 600, offset 590
        // and n 64 give 10, while offset 700 gives 0.
        const std::int64_t left = std::max<std::int64_t>(*span_.end - offset, 0);
        return static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(n)));
    }

    void blankBefore(std::int64_t offset, void* buffer, std::size_t got) const noexcept {
        if (offset >= span_.start.offset) return;
        const auto n = static_cast<std::size_t>(
            std::min<std::int64_t>(span_.start.offset - offset, static_cast<std::int64_t>(got)));
        char* bytes = static_cast<char*>(buffer);
        std::replace_if(
            bytes, bytes + n, [](char c) { return c != '\r' && c != '\n'; }, ' ');
    }

    std::unique_ptr<ByteReader> whole_;
    TextSpan span_;
    std::int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<ByteReader> readerWithin(std::unique_ptr<ByteReader> whole, const TextSpan& span) {
    if (span.whole()) return whole;
    return std::make_unique<SpanReader>(std::move(whole), span);
}

}  // namespace tarvinel::detail

namespace tarvinel {

std::unique_ptr<ByteReader> TextAt::open() const { return detail::readerWithin(input_.open(), span_); }

}  // namespace tarvinel
