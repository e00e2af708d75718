#include "lenient_reading.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "kernels/alphabet.hpp"

namespace tarvinel::detail {
namespace {

// Damaged characters told one by one; a text full of them gets a count.
constexpr int kListedCharacters = 20;

// 1820 -> "1,820".
std::string grouped(std::int64_t n) {
    std::string digits = std::to_string(n);
    for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > (digits[0] == '-' ? 1 : 0); i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

std::string hexCode(unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[c >> 4] + kHex[c & 15];
}

// The characters 0x80 to 0x9F of Windows-1252 that are not the Unicode
// code point of the same number.
struct Windows1252 {
    char32_t codePoint;
    unsigned char code;
};
constexpr Windows1252 kWindows1252[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86}, {0x2021, 0x87},
    {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91},
    {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98},
    {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
};

struct ConvertedBack {
    unsigned char code;
    std::size_t length;  // bytes of the UTF-8 sequence
};

// A method 1.2 character of codes 128 to 160 that a Latin-1 or Windows-1252
// to UTF-8 conversion turned into the sequence at text[i]. Such sequences
// start with a byte above 160, which the alphabet never holds, so taking
// them back cannot change a sound character.
std::optional<ConvertedBack> convertedBack(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const auto continuation = [&](std::size_t k) { return k < text.size() && (byte(k) & 0xC0) == 0x80; };
    char32_t codePoint = 0;
    std::size_t length = 0;
    if (byte(i) >= 0xC2 && byte(i) <= 0xDF && continuation(i + 1)) {
        codePoint = (char32_t{byte(i)} & 0x1F) << 6 | (char32_t{byte(i + 1)} & 0x3F);
        length = 2;
    } else if (byte(i) >= 0xE0 && byte(i) <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
        codePoint =
            (char32_t{byte(i)} & 0x0F) << 12 | (char32_t{byte(i + 1)} & 0x3F) << 6 | (char32_t{byte(i + 2)} & 0x3F);
        length = 3;
    } else {
        return std::nullopt;
    }
    if (codePoint >= 0x80 && codePoint <= 0xA0) return ConvertedBack{static_cast<unsigned char>(codePoint), length};
    for (const auto& c : kWindows1252)
        if (c.codePoint == codePoint) return ConvertedBack{c.code, length};
    return std::nullopt;
}

}  // namespace

LenientReading::LenientReading(const MethodKernels& kernels, std::size_t lineGroups, bool method12,
                               std::int64_t byteCount, std::int64_t layoutCount, LineEnds lineEnds, ByteWriter& out,
                               Sha256* hash, std::function<void(const Finding&)> onFinding)
    : kernels_(kernels),
      method12_(method12),
      lineGroups_(lineGroups),
      lineEnds_(lineEnds),
      byteCount_(byteCount),
      layoutCount_(layoutCount),
      layoutGroups_(groupsFor(layoutCount)),
      wantedGroups_(groupsFor(std::max(byteCount, layoutCount))),
      checkPad_(byteCount == layoutCount),
      fullLines_(lineGroups == 0 ? 0 : (layoutGroups_ - 1) / static_cast<std::int64_t>(lineGroups)),
      bytes_(out, byteCount, checkPad_ ? byteCount / groupBytes() * groupBytes() : byteCount, hash),
      onFinding_(std::move(onFinding)) {}

void LenientReading::report(std::int64_t line, std::string message, FindingKind kind) {
    damaged_ = true;
    if (onFinding_) onFinding_(Finding{line, std::move(message), kind});
}

// The characters the encoder put on data line `index` (0-based); past its
// last line, none.
std::size_t LenientReading::expectedChars(std::int64_t index) const noexcept {
    if (index > fullLines_) return 0;
    const std::int64_t groups = index < fullLines_
                                    ? static_cast<std::int64_t>(lineGroups_)
                                    : layoutGroups_ - fullLines_ * static_cast<std::int64_t>(lineGroups_);
    return static_cast<std::size_t>(groups) * kernels_.groupChars;
}

// How many characters of the current line go to the groups: read line by
// line, what the layout puts on it (on lines past the layout's, all: they
// are more data than the count needs, told as such).
std::size_t LenientReading::lineLimit() const noexcept {
    if (lineEnds_ == LineEnds::Across || lineGroups_ == 0 || dataLines_ > fullLines_)
        return std::numeric_limits<std::size_t>::max();
    return expectedChars(dataLines_);
}

std::size_t LenientReading::take(std::string_view text, std::int64_t line, std::size_t stopAt) {
    const std::size_t limit = lineLimit();
    pending_.reserve(pending_.size() + std::min(stopAt, text.size()));
    std::size_t i = 0;
    for (; i < stopAt && i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t') {
            // Trailing blanks are how some programs end lines; a strict
            // decode accepts them too. Blanks before data are told.
            blankPending_ = true;
            continue;
        }
        if (blankPending_ && !blanksReported_) {
            report(line, "blanks inside the data, dropped", FindingKind::Blanks);
            blanksReported_ = true;
        }
        blankPending_ = false;
        bool converted = false;
        if (method12_ && c > kLastCode12) {
            if (const auto back = convertedBack(text, i)) {
                if (!conversionReported_)
                    report(line, "characters 128 to 160 arrive converted to UTF-8, converted back",
                           FindingKind::Converted);
                conversionReported_ = true;
                c = back->code;
                i += back->length - 1;
                converted = true;
            }
        }
        if (++lineChars_ > limit) continue;  // after the line's groups
        if (!converted && !(method12_ ? inAlphabet12(c) : inAlphabet20(c)))
            reportDamagedCharacter(line, "character " + hexCode(c) + " outside the alphabet");
        pending_.push_back(static_cast<char>(c));
    }
    decodePending(line);
    return i;
}

void LenientReading::endLine(std::int64_t line) {
    if (lineEnds_ == LineEnds::Across) {
        checkLayout(lineChars_, line);
        ++dataLines_;
    } else {
        checkLineByLine(lineChars_, line);
        // A short line's last, partial group is of no use to the next line.
        if (groupsDone_ < wantedGroups_) pending_.clear();
    }
    lineChars_ = 0;
    blankPending_ = false;
}

void LenientReading::reportDamagedCharacter(std::int64_t line, const std::string& what) {
    if (damagedListed_ < kListedCharacters) {
        report(line, what + ", group taken as damaged", FindingKind::DamagedGroup);
        ++damagedListed_;
    } else {
        ++damagedUnlisted_;
        lastUnlistedLine_ = line;
        damaged_ = true;
    }
}

// Across line ends: the first line whose length is not the encoder's is
// told; from then on the line ends mean nothing.
void LenientReading::checkLayout(std::size_t taken, std::int64_t line) {
    if (layoutReported_ || lineGroups_ == 0) return;
    if (dataLines_ > fullLines_) {
        // Blank lines at the very end of a text are no data lines.
        if (taken == 0) {
            if (blankAfterData_ == 0) blankAfterData_ = line;
            return;
        }
        report(line, "more lines than the byte count gives", FindingKind::ExtraLines);
        layoutReported_ = true;
        return;
    }
    const std::size_t expected = expectedChars(dataLines_);
    if (taken == expected) return;
    report(line,
           grouped(static_cast<std::int64_t>(taken)) + " characters where " +
               grouped(static_cast<std::int64_t>(expected)) + " were expected, data read across line ends",
           FindingKind::LineLength);
    layoutReported_ = true;
}

// Line by line: a blank line holds no groups and is no data line; every
// other line is held to its length, the first of another length told and
// the others counted.
void LenientReading::checkLineByLine(std::size_t taken, std::int64_t line) {
    if (taken == 0) {
        if (dataLines_ > fullLines_ && blankAfterData_ == 0) blankAfterData_ = line;
        return;
    }
    if (dataLines_ > fullLines_) {
        if (!layoutReported_) report(line, "more lines than the byte count gives", FindingKind::ExtraLines);
        layoutReported_ = true;
    } else if (const std::size_t expected = expectedChars(dataLines_); taken != expected) {
        if (lastOtherLength_ == 0) {
            const std::string start = grouped(static_cast<std::int64_t>(taken)) + " characters where " +
                                      grouped(static_cast<std::int64_t>(expected)) + " were expected, ";
            if (taken > expected)
                report(line,
                       start + "the " + grouped(static_cast<std::int64_t>(taken - expected)) +
                           " after its groups passed over, data read line by line",
                       FindingKind::ExtraLines);
            else
                report(line, start + "data read line by line", FindingKind::LineLength);
        } else {
            ++otherLengths_;
        }
        lastOtherLength_ = line;
    }
    ++dataLines_;
}

void LenientReading::decodePending(std::int64_t line) {
    const std::size_t gc = kernels_.groupChars;
    const auto wanted = static_cast<std::size_t>(wantedGroups_ - groupsDone_);
    const std::size_t groups = std::min(pending_.size() / gc, wanted);
    if (groups > 0) {
        std::uint8_t* out = bytes_.reserve(groups * kernels_.groupBytes);
        const char* in = pending_.data();
        for (std::size_t done = 0; done < groups; ++done) {
            done += kernels_.decodeGroups(in + done * gc, groups - done, out + done * kernels_.groupBytes);
            if (done == groups) break;
            kernels_.decodeGroupsLenient(in + done * gc, 1, out + done * kernels_.groupBytes);
            damagedPair(in + done * gc, line);
        }
        bytes_.added(groups * kernels_.groupBytes);
        groupsDone_ += static_cast<std::int64_t>(groups);
        lastGroupLine_ = line;
    }
    const std::size_t used = groups * gc;
    if (groupsDone_ == wantedGroups_) {
        extraChars_ += static_cast<std::int64_t>(pending_.size() - used);
        pending_.clear();
    } else {
        pending_.erase(0, used);
    }
}

// A refused group whose characters all lie in the alphabet: a method 2.0
// pair above the largest value. (A character outside the alphabet was told
// when it was read.)
void LenientReading::damagedPair(const char* group, std::int64_t line) {
    const auto* g = reinterpret_cast<const unsigned char*>(group);
    for (std::size_t i = 0; i < kernels_.groupChars; ++i)
        if (!(method12_ ? inAlphabet12(g[i]) : inAlphabet20(g[i]))) return;
    const std::size_t column = kernels_.firstBadColumn(group) & ~std::size_t{1};
    reportDamagedCharacter(line, "characters " + hexCode(g[column]) + " " + hexCode(g[column + 1]) +
                                     " stand for no value of the alphabet");
}

std::int64_t LenientReading::flush() {
    // The last group waits: it may turn out to be the pad group.
    bytes_.flushBefore(bytes_.total() - groupBytes());
    return bytes_.total() - std::exchange(flushedAt_, bytes_.total());
}

void LenientReading::finish(bool beforeEnvelopeLine, std::int64_t endLine) {
    if (blankAfterData_ != 0 && !layoutReported_ && beforeEnvelopeLine)
        report(blankAfterData_, "more lines than the byte count gives", FindingKind::ExtraLines);
    if (otherLengths_ > 0)
        report(lastOtherLength_,
               grouped(otherLengths_) + (otherLengths_ == 1 ? " more line" : " more lines") +
                   " of another length, read line by line",
               FindingKind::LineLength);
    bytes_.finishAt(bytesToWrite(beforeEnvelopeLine, endLine));
}

// The bytes to write: what was decoded, up to the byte count, less the pad
// bytes of a text that lost data before its end.
std::int64_t LenientReading::bytesToWrite(bool beforeEnvelopeLine, std::int64_t endLine) {
    if (damagedUnlisted_ > 0)
        report(lastUnlistedLine_, grouped(damagedUnlisted_) + " more damaged characters, not listed",
               FindingKind::DamagedGroup);
    confirmations_.padBytes = checkPad_ && groupsDone_ >= layoutGroups_ && padBytesAt(byteCount_);
    confirmations_.byteCount = groupsDone_ == layoutGroups_ && extraChars_ == 0;
    if (checkPad_ && groupsDone_ >= layoutGroups_ && !confirmations_.padBytes)
        report(lastGroupLine_, "pad bytes do not match the byte count", FindingKind::PadBytes);
    if (extraChars_ > 0)
        report(endLine, "more data than the byte count needs: " + grouped(extraChars_) + " characters passed over",
               FindingKind::ExtraLines);
    std::int64_t end = std::min(bytes_.total(), byteCount_);
    if (end == byteCount_) return end;
    // Short, yet the text goes on to its footer: the loss lies before its
    // end, and the last group is the pad group when its bytes say so.
    const std::int64_t padStart = bytes_.total() - (layoutGroups_ * groupBytes() - layoutCount_);
    if (beforeEnvelopeLine && checkPad_ && padStart >= 0 && padBytesAt(padStart)) end = padStart;
    if (end == 0) throw EDataError(ErrorCode::NothingRecovered, ErrorFields{.line = endLine});
    report(endLine, "text ends early: " + grouped(end) + " of " + grouped(byteCount_) + " bytes recovered",
           FindingKind::EndsEarly);
    return end;
}

// The decoded bytes from `offset` to the end are the pad bytes 1, 2, ...
bool LenientReading::padBytesAt(std::int64_t offset) const {
    const auto pad = bytes_.from(offset);
    for (std::size_t i = 0; i < pad.size(); ++i)
        if (pad[i] != i + 1) return false;
    return true;
}

}  // namespace tarvinel::detail
