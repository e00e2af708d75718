// Finds the footer line after the header without splitting the text into
// lines: the text between header and footer can be gigabytes of data lines,
// and the footer is almost always at its very end.
//
// The footer is the first line, from the reader's position on, whose first
// 13 bytes are "*** FINAL ***". Lines end as LineReader splits them (CR, CR
// LF, lone LF; byte 26 ends the text). Data lines hold no space, so only a
// line start followed by "*** " needs a closer look; the line ends of the
// bytes passed over are counted to give the footer's number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "line_reader.hpp"

namespace tarvinel::detail {

struct FoundFooter {
    std::string text;         // as read, cut to LineReader::kMaxKeptLine
    std::int64_t number = 0;  // 1-based line number
    bool truncated = false;

    bool operator==(const FoundFooter&) const = default;
};

// Reads from a line start (as LineReader::next() leaves the reader) up to
// and including the footer line, which it returns; empty when the text ends
// without one. What follows the footer is left unread.
std::optional<FoundFooter> findFooter(LineReader& reader);

// The building blocks, on one block of the text. Exposed for their tests.
namespace footer_scan {

struct BlockScan {
    std::size_t literal = std::string_view::npos;  // index, or npos
    std::uint64_t lineEnds = 0;                    // in the block before it
};

// The first "*** FINAL ***" that lies wholly in `block` and starts a line,
// and the lines that end before it (in the whole block when there is none):
// every CR, and every LF without a CR right before it. `atLineStart`: the
// block's first byte starts a line; `afterCr`: the byte before it is a CR.
BlockScan scanBlock(std::string_view block, bool atLineStart, bool afterCr) noexcept;

// Bytes at the end of `block` that start a line and begin the literal without
// completing it (0 to 12).
std::size_t literalPrefixAtEnd(std::string_view block, bool atLineStart) noexcept;

}  // namespace footer_scan

}  // namespace tarvinel::detail
