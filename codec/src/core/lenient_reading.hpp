// One way of reading a damaged text's data characters: they are cleaned
// (blanks dropped, converted characters taken back), cut into groups and
// decoded, and each problem met is told.
//
// A text's line ends may be the encoder's or not. Read across line ends,
// the characters are taken in order whatever lines they stand on, which
// undoes re-wrapped, joined and split lines. Read line by line, each line
// gives the groups the layout puts on it and nothing more, which undoes
// what a program added after the groups of a line. Recovery reads both
// ways and keeps the one the text's own checks confirm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "decoded_bytes.hpp"
#include "kernels/kernel_table.hpp"
#include "tarvinel/core.hpp"

namespace tarvinel::detail {

enum class LineEnds { Across, LineByLine };

// What the text's own checks say of the bytes a reading gave.
struct Confirmations {
    bool padBytes = false;   // the pad bytes stand where the byte count puts them
    bool byteCount = false;  // exactly the groups the byte count asks for, nothing over
    bool checksum = false;   // the checksum line's digest is theirs

    // Which confirms more: the checksum outweighs the rest, the pad bytes
    // the count.
    int weight() const noexcept { return (checksum ? 4 : 0) + (padBytes ? 2 : 0) + (byteCount ? 1 : 0); }
};

class LenientReading {
public:
    // byteCount: the bytes to write at most; layoutCount: the header's
    // count, which fixes the encoder's layout; lineGroups: groups of a full
    // data line. `hash`, when given, is fed every byte written.
    LenientReading(const MethodKernels& kernels, std::size_t lineGroups, bool method12, std::int64_t byteCount,
                   std::int64_t layoutCount, LineEnds lineEnds, ByteWriter& out, Sha256* hash,
                   std::function<void(const Finding&)> onFinding);

    // Takes the characters of `text`, a piece of data line `line`, that
    // start before `stopAt`: a converted character that starts there may
    // run past it. Returns how many bytes of `text` were taken.
    std::size_t take(std::string_view text, std::int64_t line, std::size_t stopAt);
    // The data line `line` has ended.
    void endLine(std::int64_t line);

    // Between blocks: writes what may go out; returns the bytes decoded
    // since the last call, for progress.
    std::int64_t flush();
    std::int64_t decodedSinceFlush() const noexcept { return bytes_.total() - flushedAt_; }

    // The data have ended at line `endLine`; `beforeEnvelopeLine`: at a
    // footer or another envelope line rather than at the text's end. Writes
    // the bytes recovered; EDataError NothingRecovered when there are none.
    void finish(bool beforeEnvelopeLine, std::int64_t endLine);

    // After finish().
    std::int64_t written() const noexcept { return bytes_.written(); }
    bool damaged() const noexcept { return damaged_; }
    // The checksum aside, which the caller compares.
    Confirmations confirmations() const noexcept { return confirmations_; }

    // Tells a problem the caller found (the checksum, the reading taken).
    void report(std::int64_t line, std::string message, FindingKind kind);

private:
    std::int64_t groupBytes() const noexcept { return static_cast<std::int64_t>(kernels_.groupBytes); }
    std::int64_t groupsFor(std::int64_t count) const noexcept { return count / groupBytes() + 1; }
    std::size_t expectedChars(std::int64_t index) const noexcept;
    std::size_t lineLimit() const noexcept;
    void reportDamagedCharacter(std::int64_t line, const std::string& what);
    void checkLayout(std::size_t taken, std::int64_t line);
    void checkLineByLine(std::size_t taken, std::int64_t line);
    void decodePending(std::int64_t line);
    void damagedPair(const char* group, std::int64_t line);
    std::int64_t bytesToWrite(bool beforeEnvelopeLine, std::int64_t endLine);
    bool padBytesAt(std::int64_t offset) const;

    const MethodKernels& kernels_;
    const bool method12_;
    const std::size_t lineGroups_;
    const LineEnds lineEnds_;
    const std::int64_t byteCount_;
    const std::int64_t layoutCount_;
    const std::int64_t layoutGroups_;
    const std::int64_t wantedGroups_;  // groups decoded at most
    const bool checkPad_;
    const std::int64_t fullLines_;
    DecodedBytes bytes_;
    std::function<void(const Finding&)> onFinding_;

    std::string pending_;  // data characters not yet decoded (less than a group between pieces)
    std::int64_t groupsDone_ = 0;
    std::int64_t dataLines_ = 0;
    std::int64_t extraChars_ = 0;
    std::int64_t lastGroupLine_ = 0;
    // The line being read.
    std::size_t lineChars_ = 0;  // data characters, blanks aside
    bool blankPending_ = false;  // a blank not yet followed by a data character
    // Told once, or counted.
    bool damaged_ = false;
    bool blanksReported_ = false;
    bool conversionReported_ = false;
    bool layoutReported_ = false;
    std::int64_t blankAfterData_ = 0;  // first blank line after the encoder's last line
    std::int64_t otherLengths_ = 0;    // lines of another length after the first told (line by line)
    std::int64_t lastOtherLength_ = 0;
    int damagedListed_ = 0;
    std::int64_t damagedUnlisted_ = 0;
    std::int64_t lastUnlistedLine_ = 0;
    std::int64_t flushedAt_ = 0;
    Confirmations confirmations_;
};

}  // namespace tarvinel::detail
