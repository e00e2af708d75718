/*
 * Splits a text read in big blocks into whole lines, pieces of lines, or raw buffered bytes, all
 * taken from one block through the shared pos_/end_ window. readMore moves the untaken bytes to
 * the block's front and reads after them. A CR that ends a line sets pendingLineFeed_, so the next
 * call drops an LF that follows, even in the next block. A line longer than the block is copied
 * into longLine_, capped at kMaxKeptLine.
 */
#include "line_reader.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "tarvinel/core.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvinel::detail {
namespace {

constexpr char kEndOfText = 26;

// Bits set in the bytes of v that are zero, exact up to the first of them
// (a borrow may mark bytes above it).
constexpr std::uint64_t zeroBytes(std::uint64_t v) noexcept {
    // For a low byte 0x00, 0x00 - 0x01 borrows to 0xFF, ~0x00 is 0xFF and the mask leaves 0x80; a
    // byte 0x01 gives 0x00 & 0xFE, no bit. Callers use only the lowest set bit, the exact one.
    return (v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL;
}

// The first CR or LF in [p, e), or e. Sixteen or eight bytes at a time:
// texts can be gigabytes of short lines, and the envelope readers go through
// all of them.
const char* findLineEnd(const char* p, const char* e) noexcept {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (e - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto hits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        // movemask sets bit k for byte k, so countr_zero of the hits is the offset of the first CR
        // or LF.
        if (hits != 0) return p + std::countr_zero(hits);
        p += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        while (e - p >= 8) {
            std::uint64_t v;
            std::memcpy(&v, p, 8);
            // XOR turns CR or LF bytes into zero. A CR at byte 2 sets bit 23, and 23 >> 3 gives 2.
            // This needs the first byte in the low bits, hence little-endian only.
            const std::uint64_t hits = zeroBytes(v ^ 0x0D0D0D0D0D0D0D0DULL) | zeroBytes(v ^ 0x0A0A0A0A0A0A0A0AULL);
            if (hits != 0) return p + (std::countr_zero(hits) >> 3);
            p += 8;
        }
    }
    while (p != e && *p != '\r' && *p != '\n') ++p;
    return p;
}

}  // namespace

// The block has kLeastPiece bytes of room past blockSize for a kept piece. A blockSize of 0
// becomes 1 so that reads can advance, and lineNumber_ starts one below start.line so the first
// line read gets start.line.
LineReader::LineReader(ByteReader& file, std::size_t blockSize, TextPosition start)
    : file_(file),
      block_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(blockSize, 1) + kLeastPiece)),
      blockSize_(std::max<std::size_t>(blockSize, 1)),
      capacity_(blockSize_ + kLeastPiece),
      lineNumber_(start.line - 1),
      blockOffset_(start.offset),
      lastLine_(start) {}

bool LineReader::refill() {
    // Unlike readMore, this drops every untaken byte before reading.
    pos_ = end_;
    return readMore();
}

// Reads a block after the bytes not yet taken, which move to the front.
bool LineReader::readMore() {
    if (atEnd_) return false;
    const std::size_t kept = end_ - pos_;
    if (kept > 0 && pos_ > 0) std::memmove(block_.get(), block_.get() + pos_, kept);
    // blockOffset_ moves by the bytes dropped, so pos_ plus blockOffset_ stays the absolute
    // offset.
    blockOffset_ += static_cast<std::int64_t>(pos_);
    pos_ = 0;
    end_ = kept;
    char* fresh = block_.get() + kept;
    // The read size keeps the kept bytes plus the new ones within capacity_.
    const std::size_t got = file_.read(fresh, std::min(blockSize_, capacity_ - kept));
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    ++blocksRead_;
    end_ = kept + got;
    // Only the new bytes are searched; the kept ones were searched when they were read. Anything
    // after byte 26 is cut off for good.
    if (const void* stop = std::memchr(fresh, kEndOfText, got)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(stop) - block_.get());
        atEnd_ = true;
    }
    // False when byte 26 was the first new byte.
    return end_ > kept;
}

// Reads on until the bytes not yet taken hold a line end, or kLeastPiece
// bytes, or the rest of the text.
void LineReader::gatherPiece() {
    for (;;) {
        const char* begin = block_.get() + pos_;
        const char* stop = block_.get() + end_;
        if (end_ - pos_ >= kLeastPiece || findLineEnd(begin, stop) != stop) return;
        if (!readMore()) return;
    }
}

void LineReader::skipPendingLineFeed() {
    if (!pendingLineFeed_) return;
    pendingLineFeed_ = false;
    if (pos_ == end_ && !refill()) return;
    // The LF may be the first byte of the next block, hence the refill.
    if (block_[pos_] == '\n') ++pos_;
}

void LineReader::keep(const char* data, std::size_t n) {
    // Without the min, a longLine_ already at the cap would underflow room.
    const std::size_t room = kMaxKeptLine - std::min(kMaxKeptLine, longLine_.size());
    longLine_.append(data, std::min(n, room));
}

bool LineReader::next(TextLine& line) {
    skipPendingLineFeed();
    if (pos_ == end_ && !refill()) return false;
    line.offset = blockOffset_ + static_cast<std::int64_t>(pos_);
    longLine_.clear();
    bool spilled = false;
    std::uint64_t length = 0;
    for (;;) {
        const char* begin = block_.get() + pos_;
        const char* stop = block_.get() + end_;
        const char* lineEnd = findLineEnd(begin, stop);
        const auto n = static_cast<std::size_t>(lineEnd - begin);
        length += n;
        if (lineEnd != stop) {
            if (spilled) {
                keep(begin, n);
                line.text = longLine_;
            } else {
                // A line that ends inside the block is viewed in place, with no copy.
                line.text = std::string_view(begin, std::min(n, kMaxKeptLine));
            }
            pendingLineFeed_ = *lineEnd == '\r';
            pos_ += n + 1;
            break;
        }
        // No line end before the block's end: the line runs on, so its bytes are kept and reading
        // goes on.
        keep(begin, n);
        spilled = true;
        pos_ = end_;
        // The text ended inside the line: it ends without a line end.
        if (!refill()) {
            line.text = longLine_;
            break;
        }
    }
    line.length = length;
    line.number = ++lineNumber_;
    lastLine_ = {line.offset, line.number};
    return true;
}

bool LineReader::nextPiece(LinePiece& piece) {
    piece.first = !inLine_;
    if (piece.first) {
        skipPendingLineFeed();
        if (pos_ == end_ && !refill()) return false;
        ++lineNumber_;
        lastLine_ = {blockOffset_ + static_cast<std::int64_t>(pos_), lineNumber_};
    }
    piece.number = lineNumber_;
    gatherPiece();
    const char* begin = block_.get() + pos_;
    const char* stop = block_.get() + end_;
    const char* lineEnd = findLineEnd(begin, stop);
    const auto n = static_cast<std::size_t>(lineEnd - begin);
    piece.text = std::string_view(begin, n);
    // A piece that reached the text's end ends its line too.
    piece.last = lineEnd != stop || atEnd_;
    inLine_ = !piece.last;
    pos_ += n;
    // Only a found line end is skipped; a piece cut at the block's end leaves pos_ on its next
    // byte.
    if (lineEnd != stop) {
        pendingLineFeed_ = *lineEnd == '\r';
        ++pos_;
    }
    return true;
}

// The bytes are still in the block, since no read happens after a piece.
void LineReader::giveBack(std::size_t bytes) noexcept { pos_ -= bytes; }

TextPosition LineReader::position() {
    skipPendingLineFeed();
    if (pos_ == end_) refill();
    // The next line's number is one past the last read.
    return {blockOffset_ + static_cast<std::int64_t>(pos_), lineNumber_ + 1};
}

bool LineReader::textEnded() {
    skipPendingLineFeed();
    return pos_ == end_ && !refill();
}

std::string_view LineReader::buffered() {
    skipPendingLineFeed();
    if (pos_ == end_) refill();
    return {block_.get() + pos_, end_ - pos_};
}

void LineReader::consume(std::size_t bytes, std::size_t lines) noexcept {
    pos_ += bytes;
    lineNumber_ += static_cast<std::int64_t>(lines);
}

void throwLineTooLong(std::int64_t line) { throw EDataError(ErrorCode::LineTooLong, ErrorFields{.line = line}); }

}  // namespace tarvinel::detail
