#include "recovery.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "decoded_bytes.hpp"
#include "envelope.hpp"
#include "kernels/alphabet.hpp"

namespace tarvinel::detail {
namespace {

// Damaged characters told one by one; a text full of them gets a count.
constexpr int kListedCharacters = 20;
constexpr std::string_view kEnvelopeLineStart = "*** ";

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

// The header's own byte count, which fixes the encoder's layout even when
// the caller asks for another number of bytes.
std::optional<std::int64_t> headerCount(const QuotedHeader& header) {
    const auto fields = cutHeader(header.text);
    if (!fields) return std::nullopt;
    const auto count = byteCountOf(*fields);
    if (count && *count >= 0) return *count;
    return std::nullopt;
}

class Recovery {
public:
    Recovery(const MethodKernels& kernels, std::size_t lineGroups, const DecodeOptions& options,
             const QuotedHeader& header, LineReader& reader, ByteWriter& out, ProgressReporter& progress,
             ChecksumCheck& checksum)
        : kernels_(kernels),
          method12_(options.method == Method::V12),
          lineGroups_(lineGroups),
          byteCount_(options.byteCount.value_or(0)),
          layoutCount_(headerCount(header).value_or(byteCount_)),
          layoutGroups_(groupsFor(layoutCount_)),
          wantedGroups_(groupsFor(std::max(byteCount_, layoutCount_))),
          checkPad_(byteCount_ == layoutCount_),
          fullLines_(lineGroups == 0 ? 0 : (layoutGroups_ - 1) / static_cast<std::int64_t>(lineGroups)),
          header_(header),
          reader_(reader),
          bytes_(out, byteCount_, checkPad_ ? byteCount_ / groupBytes() * groupBytes() : byteCount_, checksum.hasher()),
          progress_(progress),
          checksum_(checksum),
          onFinding_(options.onFinding),
          endLine_(header.number) {}

    Recovered run() {
        if (!header_.quotePrefix.empty())
            report(header_.number, "envelope quoted with \"" + header_.quotePrefix + "\", quote marks dropped",
                   FindingKind::Quoted);
        readData();
        if (blankAfterData_ != 0 && !layoutReported_ && end_ != End::TextEnd)
            report(blankAfterData_, "more lines than the byte count gives", FindingKind::ExtraLines);
        bytes_.finishAt(checkEnd());
        progress_.add(pendingProgress_);
        Recovered result;
        result.checksum = verifyChecksum();
        result.bytesWritten = bytes_.written();
        result.damaged = damaged_;
        return result;
    }

private:
    enum class End { TextEnd, Footer, ChecksumLine, OtherEnvelopeLine };

    std::int64_t groupBytes() const noexcept { return static_cast<std::int64_t>(kernels_.groupBytes); }
    std::int64_t groupsFor(std::int64_t count) const noexcept { return count / groupBytes() + 1; }

    void report(std::int64_t line, std::string message, FindingKind kind) {
        damaged_ = true;
        if (onFinding_) onFinding_(Finding{line, std::move(message), kind});
    }

    void readData() {
        TextLine line;
        while (true) {
            atBlockBoundary();
            if (!reader_.next(line)) return;
            endLine_ = line.number;
            const std::string_view text = unquoted(line.text, header_.quotePrefix);
            const std::string_view body = trimLeadingBlanks(text);
            if (body.starts_with(kEnvelopeLineStart)) {
                end_ = isFooter(body) ? End::Footer : isChecksumLine(body) ? End::ChecksumLine : End::OtherEnvelopeLine;
                if (end_ == End::ChecksumLine) checksumLine_.assign(body);
                return;
            }
            // A footer joined to the last data line ends the data there.
            if (const auto at = text.find(kFooterLiteral); at != std::string_view::npos) {
                takeData(text.substr(0, at), line);
                end_ = End::Footer;
                return;
            }
            takeData(text, line);
        }
    }

    void atBlockBoundary() {
        if (reader_.blocksRead() == blocksSeen_ && bytes_.total() - flushedAt_ < kDecodedFlushThreshold) return;
        blocksSeen_ = reader_.blocksRead();
        flushedAt_ = bytes_.total();
        // The last group waits: it may turn out to be the pad group.
        bytes_.flushBefore(bytes_.total() - groupBytes());
        progress_.add(pendingProgress_);
        pendingProgress_ = 0;
        progress_.checkCancel();
    }

    // One data line: its characters join the others, and whole groups are
    // decoded as soon as they are complete.
    void takeData(std::string_view text, const TextLine& line) {
        if (line.truncated())
            report(line.number,
                   "longer than " + grouped(static_cast<std::int64_t>(line.text.size())) +
                       " characters, the rest of it is lost",
                   FindingKind::EndsEarly);
        // Trailing blanks are how some programs end lines; a strict decode
        // accepts them too.
        const std::string_view data = trimTrailingBlanks(text);
        const std::size_t before = pending_.size();
        clean(data, line.number);
        checkLayout(pending_.size() - before, line.number);
        ++dataLines_;
        decodePending(line.number);
    }

    void clean(std::string_view data, std::int64_t lineNumber) {
        pending_.reserve(pending_.size() + data.size());
        for (std::size_t i = 0; i < data.size(); ++i) {
            const auto c = static_cast<unsigned char>(data[i]);
            if (c == ' ' || c == '\t') {
                if (!blanksReported_) report(lineNumber, "blanks inside the data, dropped", FindingKind::Blanks);
                blanksReported_ = true;
                continue;
            }
            if (method12_ && c > kLastCode12) {
                if (const auto back = convertedBack(data, i)) {
                    if (!conversionReported_)
                        report(lineNumber, "characters 128 to 160 arrive converted to UTF-8, converted back",
                               FindingKind::Converted);
                    conversionReported_ = true;
                    pending_.push_back(static_cast<char>(back->code));
                    i += back->length - 1;
                    continue;
                }
            }
            if (!(method12_ ? inAlphabet12(c) : inAlphabet20(c)))
                reportDamagedCharacter(lineNumber, "character " + hexCode(c) + " outside the alphabet");
            pending_.push_back(static_cast<char>(c));
        }
    }

    void reportDamagedCharacter(std::int64_t lineNumber, const std::string& what) {
        if (damagedListed_ < kListedCharacters) {
            report(lineNumber, what + ", group taken as damaged", FindingKind::DamagedGroup);
            ++damagedListed_;
        } else {
            ++damagedUnlisted_;
            lastUnlistedLine_ = lineNumber;
            damaged_ = true;
        }
    }

    // The first line whose length is not the encoder's is told; from then
    // on the line ends mean nothing, and the characters are read across them.
    void checkLayout(std::size_t taken, std::int64_t lineNumber) {
        if (layoutReported_ || lineGroups_ == 0) return;
        const auto index = static_cast<std::int64_t>(dataLines_);
        if (index > fullLines_) {
            // Blank lines at the very end of a text are no data lines.
            if (taken == 0) {
                if (blankAfterData_ == 0) blankAfterData_ = lineNumber;
                return;
            }
            report(lineNumber, "more lines than the byte count gives", FindingKind::ExtraLines);
            layoutReported_ = true;
            return;
        }
        const std::int64_t groups = index < fullLines_
                                        ? static_cast<std::int64_t>(lineGroups_)
                                        : layoutGroups_ - fullLines_ * static_cast<std::int64_t>(lineGroups_);
        const auto expected = static_cast<std::size_t>(groups) * kernels_.groupChars;
        if (taken == expected) return;
        report(lineNumber,
               grouped(static_cast<std::int64_t>(taken)) + " characters where " +
                   grouped(static_cast<std::int64_t>(expected)) + " were expected, data read across line ends",
               FindingKind::LineLength);
        layoutReported_ = true;
    }

    void decodePending(std::int64_t lineNumber) {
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
                damagedPair(in + done * gc, lineNumber);
            }
            bytes_.added(groups * kernels_.groupBytes);
            groupsDone_ += static_cast<std::int64_t>(groups);
            pendingProgress_ += static_cast<std::int64_t>(groups * kernels_.groupBytes);
            lastGroupLine_ = lineNumber;
        }
        const std::size_t used = groups * gc;
        if (groupsDone_ == wantedGroups_) {
            extraChars_ += static_cast<std::int64_t>(pending_.size() - used);
            pending_.clear();
        } else {
            pending_.erase(0, used);
        }
    }

    // A refused group whose characters all lie in the alphabet: a method
    // 2.0 pair above the largest value. (A character outside the alphabet
    // was told when it was read.)
    void damagedPair(const char* group, std::int64_t lineNumber) {
        const auto* g = reinterpret_cast<const unsigned char*>(group);
        for (std::size_t i = 0; i < kernels_.groupChars; ++i)
            if (!(method12_ ? inAlphabet12(g[i]) : inAlphabet20(g[i]))) return;
        const std::size_t column = kernels_.firstBadColumn(group) & ~std::size_t{1};
        reportDamagedCharacter(lineNumber, "characters " + hexCode(g[column]) + " " + hexCode(g[column + 1]) +
                                               " stand for no value of the alphabet");
    }

    // The bytes to write: what was decoded, up to the byte count, less the
    // pad bytes of a text that lost data before its end.
    std::int64_t checkEnd() {
        if (damagedUnlisted_ > 0)
            report(lastUnlistedLine_, grouped(damagedUnlisted_) + " more damaged characters, not listed",
                   FindingKind::DamagedGroup);
        if (checkPad_ && groupsDone_ >= layoutGroups_ && !padBytesAt(byteCount_))
            report(lastGroupLine_, "pad bytes do not match the byte count", FindingKind::PadBytes);
        if (extraChars_ > 0)
            report(endLine_, "more data than the byte count needs: " + grouped(extraChars_) + " characters passed over",
                   FindingKind::ExtraLines);
        std::int64_t end = std::min(bytes_.total(), byteCount_);
        if (end == byteCount_) return end;
        // Short, yet the text goes on to its footer: the loss lies before
        // its end, and the last group is the pad group when its bytes say so.
        const std::int64_t padStart = bytes_.total() - (layoutGroups_ * groupBytes() - layoutCount_);
        if (end_ != End::TextEnd && checkPad_ && padStart >= 0 && padBytesAt(padStart)) end = padStart;
        if (end == 0) throw EDataError(ErrorCode::NothingRecovered, ErrorFields{.line = endLine_});
        report(endLine_, "text ends early: " + grouped(end) + " of " + grouped(byteCount_) + " bytes recovered",
               FindingKind::EndsEarly);
        return end;
    }

    // The decoded bytes from `offset` to the end are the pad bytes 1, 2, ...
    bool padBytesAt(std::int64_t offset) const {
        const auto pad = bytes_.from(offset);
        for (std::size_t i = 0; i < pad.size(); ++i)
            if (pad[i] != i + 1) return false;
        return true;
    }

    ChecksumCheck::Verdict verifyChecksum() {
        // A count below the header's asks for a part of the file: the
        // checksum is of the whole.
        if (byteCount_ < layoutCount_) return ChecksumCheck::Verdict::None;
        auto verdict = ChecksumCheck::Verdict::None;
        if (end_ == End::Footer) verdict = checksum_.verify(reader_, header_.quotePrefix);
        if (end_ == End::ChecksumLine) verdict = checksum_.verifyLine(checksumLine_, endLine_);
        if (verdict == ChecksumCheck::Verdict::Mismatch)
            report(checksum_.line(), "checksum mismatch: the text was altered", FindingKind::ChecksumMismatch);
        return verdict;
    }

    const MethodKernels& kernels_;
    const bool method12_;
    const std::size_t lineGroups_;
    const std::int64_t byteCount_;
    const std::int64_t layoutCount_;  // the header's count: the encoder's layout
    const std::int64_t layoutGroups_;
    const std::int64_t wantedGroups_;  // groups decoded at most
    const bool checkPad_;
    const std::int64_t fullLines_;
    const QuotedHeader& header_;
    LineReader& reader_;
    DecodedBytes bytes_;
    ProgressReporter& progress_;
    ChecksumCheck& checksum_;
    const std::function<void(const Finding&)>& onFinding_;

    std::string pending_;  // data characters not yet decoded (less than a group between lines)
    std::int64_t groupsDone_ = 0;
    std::size_t dataLines_ = 0;
    std::int64_t extraChars_ = 0;
    std::int64_t endLine_;  // the line where the data ended
    std::int64_t lastGroupLine_ = 0;
    End end_ = End::TextEnd;
    std::string checksumLine_;  // a checksum line in the footer's place
    bool damaged_ = false;
    bool blanksReported_ = false;
    bool conversionReported_ = false;
    bool layoutReported_ = false;
    std::int64_t blankAfterData_ = 0;  // first blank line after the encoder's last line
    int damagedListed_ = 0;
    std::int64_t damagedUnlisted_ = 0;
    std::int64_t lastUnlistedLine_ = 0;
    std::int64_t pendingProgress_ = 0;
    std::uint64_t blocksSeen_ = 0;
    std::int64_t flushedAt_ = 0;
};

}  // namespace

Recovered recoverData(const MethodKernels& kernels, std::size_t lineGroups, const DecodeOptions& options,
                      const QuotedHeader& header, LineReader& reader, ByteWriter& out, ProgressReporter& progress,
                      ChecksumCheck& checksum) {
    return Recovery(kernels, lineGroups, options, header, reader, out, progress, checksum).run();
}

}  // namespace tarvinel::detail
