// Reads a text line by line, in big blocks.
//
// A line ends at a CR (an LF right after it belongs to the line end) or at
// an LF standing alone. Byte 26 (Ctrl-Z) ends the text; the text has ended
// when no byte is left or the next one is 26.
//
// Memory stays bounded whatever the text holds: of a line longer than
// kMaxKeptLine only the first kMaxKeptLine bytes are kept, while its full
// length is still counted. Readers for which such a line's content matters
// refuse it (see lineTooLong()).
//
// The decoder's fast path eats whole data lines straight from the block:
// buffered() shows the bytes read but not yet taken, consume() takes them.
//
// Recovery, which must read a line of any length whole, takes it in pieces
// (nextPiece): a long line never has to fit in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tarvinel/core.hpp"

namespace tarvinel::detail {

struct TextLine {
    // The line without its line end, cut to kMaxKeptLine bytes. Valid until
    // the next call of any member of the reader.
    std::string_view text;
    std::uint64_t length = 0;  // full length
    std::int64_t number = 0;   // 1-based
    std::int64_t offset = 0;   // of its first byte in the input

    bool truncated() const noexcept { return length > text.size(); }
};

// A part of a line, in the order the line holds them.
struct LinePiece {
    // Valid until the next call of any member of the reader.
    std::string_view text;
    std::int64_t number = 0;  // of the line, 1-based
    bool first = false;       // starts its line
    bool last = false;        // ends its line (the line end is not in text)
};

class LineReader {
public:
    static constexpr std::size_t kBlockSize = 256 * 1024;
    static constexpr std::size_t kMaxKeptLine = 1024 * 1024;
    // A piece that does not end its line holds at least this many bytes,
    // whatever the block size: enough to tell an envelope line by its start
    // and to give a few bytes back (giveBack) and still move on.
    static constexpr std::size_t kLeastPiece = 4096;

    // `start`: where in the input the file's first byte stands, for a
    // reader that starts inside it.
    explicit LineReader(ByteReader& file, std::size_t blockSize = kBlockSize, TextPosition start = {});

    // The next line; false when the text has ended.
    bool next(TextLine& line);
    bool textEnded();
    // Number of the last line read or consumed (0 before the first).
    std::int64_t lineNumber() const noexcept { return lineNumber_; }
    // Where the last line next() returned starts (start when none).
    TextPosition lastLine() const noexcept { return lastLine_; }
    // Where the next line starts.
    TextPosition position();

    // The bytes of the current block not yet taken (the text's end cut off);
    // reads the next block when the current one is used up. Empty only when
    // the text has ended.
    std::string_view buffered();
    // Takes `bytes` bytes of buffered(), in which exactly `lines` lines end
    // (the decoder takes whole lines, line ends included). Bytes that stop
    // inside a line leave its rest to next(), which numbers it as that line;
    // bytes that stop after a CR leave the LF after it in buffered().
    void consume(std::size_t bytes, std::size_t lines) noexcept;
    // The next piece of a line: the rest of the line the last piece left
    // open, or the first of the next line; false when the text has ended.
    // Between pieces of one line the other members must not be called,
    // but for blocksRead() and lineNumber().
    bool nextPiece(LinePiece& piece);
    // The last `bytes` bytes of the last piece, which did not end its line,
    // come again at the start of the next piece: for a caller that needs to
    // see them beside what follows.
    void giveBack(std::size_t bytes) noexcept;
    // Blocks read so far: a caller's cue for per-block work.
    std::uint64_t blocksRead() const noexcept { return blocksRead_; }

private:
    bool refill();
    bool readMore();
    void gatherPiece();
    void skipPendingLineFeed();
    void keep(const char* data, std::size_t n);

    ByteReader& file_;
    // Left unfilled: only what a read put there is looked at, and a small
    // text touches a small part of it.
    std::unique_ptr<char[]> block_;
    std::size_t blockSize_;
    std::size_t capacity_;  // blockSize_ and room to keep an unfinished piece
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;            // nothing more will be read from the file
    bool pendingLineFeed_ = false;  // the last line ended in CR
    bool inLine_ = false;           // the last piece did not end its line
    std::string longLine_;          // a line that runs across blocks
    std::int64_t lineNumber_ = 0;
    std::int64_t blockOffset_ = 0;  // of the current block's first byte
    TextPosition lastLine_;
    std::uint64_t blocksRead_ = 0;
};

// EDataError "Line N: Line too long" for a line whose content matters.
[[noreturn]] void throwLineTooLong(std::int64_t line);

}  // namespace tarvinel::detail
