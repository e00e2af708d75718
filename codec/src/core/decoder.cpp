#include "decoder.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "checksum_line.hpp"
#include "decoded_bytes.hpp"
#include "envelope.hpp"
#include "footer_search.hpp"
#include "input_pass.hpp"
#include "kernels/alphabet.hpp"
#include "kernels/kernel_table.hpp"
#include "line_reader.hpp"
#include "null_output.hpp"
#include "progress_reporter.hpp"
#include "quoted_envelope.hpp"
#include "recovery.hpp"

namespace tarvinel::detail {
namespace {

// The data-line layout of one method at one width, and its kernels.
struct LineShape {
    const MethodKernels& kernels;
    std::size_t lineGroups;

    std::size_t groupBytes() const noexcept { return kernels.groupBytes; }
    std::size_t groupChars() const noexcept { return kernels.groupChars; }
    std::size_t lineChars() const noexcept { return kernels.groupChars * lineGroups; }
    std::size_t lineBytes() const noexcept { return kernels.groupBytes * lineGroups; }
};

// The layout's width was checked when it was settled.
LineShape shapeFor(const Layout& layout) {
    const MethodKernels& kernels = kernelsFor(layout.method);
    if (kernels.minLineGroups == kernels.maxLineGroups) return {kernels, kernels.minLineGroups};
    return {kernels, static_cast<std::size_t>(layout.width)};
}

// What both modes share: the reader, the bytes on their way out, progress,
// and the work done once per block read.
class DecodeRun {
public:
    DecodeRun(const LineShape& shape, LineReader& reader, DecodedBytes& bytes, ProgressReporter& progress)
        : shape_(shape), reader_(reader), bytes_(bytes), progress_(progress) {}

protected:
    // Between blocks: write what may go out, report progress, and stop here
    // when cancelled.
    void atBlockBoundary() {
        if (reader_.blocksRead() == blocksSeen_ && bytes_.total() - flushedAt_ < kDecodedFlushThreshold) return;
        blocksSeen_ = reader_.blocksRead();
        flushedAt_ = bytes_.total();
        bytes_.flush();
        progress_.add(pendingProgress_);
        pendingProgress_ = 0;
        progress_.checkCancel();
    }

    const LineShape& shape_;
    LineReader& reader_;
    DecodedBytes& bytes_;
    ProgressReporter& progress_;
    std::int64_t pendingProgress_ = 0;

private:
    std::uint64_t blocksSeen_ = 0;
    std::int64_t flushedAt_ = 0;
};

// Accepts exactly what the encoder writes for the byte count: every
// character in the alphabet, full lines of the full length, a last line of
// the remaining groups, and the pad bytes 1..n. The first fault ends the run
// with an error naming its line.
class StrictDecode : public DecodeRun {
public:
    // footerSeen: where the footer is kept once met, for whoever looks at
    // the text after a fault.
    StrictDecode(const LineShape& shape, LineReader& reader, DecodedBytes& bytes, ProgressReporter& progress,
                 std::int64_t byteCount, std::int64_t headerLine, std::optional<Method> refusedFooter,
                 std::optional<FoundFooter>& footerSeen)
        : DecodeRun(shape, reader, bytes, progress),
          refusedFooter_(refusedFooter),
          footerSeen_(footerSeen),
          byteCount_(byteCount),
          groups_(byteCount / static_cast<std::int64_t>(shape.groupBytes()) + 1),
          fullLines_((groups_ - 1) / static_cast<std::int64_t>(shape.lineGroups)),
          lastGroups_(static_cast<std::size_t>(groups_ - fullLines_ * static_cast<std::int64_t>(shape.lineGroups))),
          lastNonEmptyLine_(headerLine) {}

    void run() {
        TextLine line;
        for (;;) {
            atBlockBoundary();
            if (firstEmptyLine_ == 0) decodeFullLinesInBlock();
            if (!reader_.next(line)) return endOfData(lastNonEmptyLine_);
            if (isFooter(line.text)) {
                footerSeen_ = FoundFooter{std::string(line.text), line.number, line.truncated()};
                checkFootersMethod(line);
                if (firstEmptyLine_ != 0) failOnEmptyLine();
                endedAtFooter_ = true;
                return endOfData(line.number);
            }
            const std::string_view text = line.truncated() ? line.text : trimTrailingBlanks(line.text);
            if (text.empty()) {
                // A data line only if more data or a footer follows.
                if (firstEmptyLine_ == 0) firstEmptyLine_ = line.number;
                continue;
            }
            if (firstEmptyLine_ != 0) failOnEmptyLine();
            const std::uint64_t length = line.truncated() ? line.length : text.size();
            decodeLine(text, length, line.number);
        }
    }

    // The text's data ended at a footer line (not at the end of the text).
    bool endedAtFooter() const noexcept { return endedAtFooter_; }

private:
    std::size_t expectedChars(std::int64_t index) const {
        return (index < fullLines_ ? shape_.lineGroups : lastGroups_) * shape_.groupChars();
    }

    // Lines the fast path may take: full lines, and the last line too when
    // it is full.
    std::int64_t fastLinesLeft() const {
        const std::int64_t lines = fullLines_ + (lastGroups_ == shape_.lineGroups ? 1 : 0);
        return lines - linesDone_;
    }

    void decodeFullLinesInBlock() {
        const std::int64_t left = fastLinesLeft();
        if (left <= 0) return;
        const std::string_view block = reader_.buffered();
        const std::size_t fit = block.size() / (shape_.lineChars() + 1);
        const auto maxLines = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(fit)));
        if (maxLines == 0) return;
        std::uint8_t* out = bytes_.reserve(maxLines * shape_.lineBytes());
        const LinesDecoded done =
            shape_.kernels.decodeFullLines(block.data(), block.size(), shape_.lineGroups, maxLines, out);
        if (done.lines == 0) return;
        bytes_.added(done.lines * shape_.lineBytes());
        reader_.consume(done.consumed, done.lines);
        countLines(static_cast<std::int64_t>(done.lines));
        lastNonEmptyLine_ = reader_.lineNumber();
    }

    void countLines(std::int64_t lines) {
        const std::int64_t fullBefore = std::min(linesDone_, fullLines_);
        linesDone_ += lines;
        const std::int64_t fullAfter = std::min(linesDone_, fullLines_);
        pendingProgress_ += (fullAfter - fullBefore) * static_cast<std::int64_t>(shape_.lineBytes());
    }

    // The line at `number` is data line linesDone_ (0-based): it must be one
    // more line the byte count asks for, with that line's length.
    void checkLength(std::uint64_t length, std::int64_t number) const {
        if (linesDone_ > fullLines_) throw EDataError(ErrorCode::TooManyLines, ErrorFields{.line = number});
        const std::size_t expected = expectedChars(linesDone_);
        if (length != expected) throw wrongLength(length, expected, number);
    }

    void decodeLine(std::string_view text, std::uint64_t length, std::int64_t number) {
        checkLength(length, number);
        if (text.size() != length) throwLineTooLong(number);
        const std::size_t groups = text.size() / shape_.groupChars();
        std::uint8_t* out = bytes_.reserve(groups * shape_.groupBytes());
        const std::size_t good = shape_.kernels.decodeGroups(text.data(), groups, out);
        if (good != groups) {
            const std::size_t start = good * shape_.groupChars();
            const std::size_t column = start + shape_.kernels.firstBadColumn(text.data() + start) + 1;
            throw EDataError(ErrorCode::BadCharacter,
                             ErrorFields{.line = number, .column = static_cast<std::int64_t>(column)});
        }
        bytes_.added(groups * shape_.groupBytes());
        countLines(1);
        lastNonEmptyLine_ = number;
    }

    // Before the last group's bytes go out.
    void checkFootersMethod(const TextLine& footer) const {
        if (!refusedFooter_ || footer.truncated()) return;
        const std::string named = cutMethod(footer.text);
        if (methodNamed(named) == refusedFooter_)
            throw EDataError(ErrorCode::FooterNamesOtherMethod,
                             ErrorFields{.line = footer.number, .method = refusedFooter_});
    }

    static EDataError wrongLength(std::uint64_t length, std::size_t expected, std::int64_t line) {
        return EDataError(ErrorCode::WrongLineLength, ErrorFields{.line = line,
                                                                  .expected = static_cast<std::int64_t>(expected),
                                                                  .got = static_cast<std::int64_t>(length)});
    }

    // Blank lines followed by more data or by the footer are data lines, and
    // never valid ones.
    [[noreturn]] void failOnEmptyLine() const {
        checkLength(0, firstEmptyLine_);
        throw wrongLength(0, expectedChars(linesDone_), firstEmptyLine_);
    }

    // The data end at `footerLine`: the footer, or the last non-empty line
    // of a text without footer (an error must name a line the text has).
    void endOfData(std::int64_t footerLine) {
        if (linesDone_ <= fullLines_) {
            const std::int64_t got = bytes_.total() / static_cast<std::int64_t>(shape_.groupBytes());
            throw EDataError(ErrorCode::EndsEarly, ErrorFields{.line = footerLine, .expected = groups_, .got = got});
        }
        checkPadBytes();
        bytes_.finish();
        progress_.add(pendingProgress_);
        pendingProgress_ = 0;
    }

    void checkPadBytes() const {
        const auto pad = bytes_.from(byteCount_);
        for (std::size_t i = 0; i < pad.size(); ++i) {
            if (pad[i] != i + 1) throw EDataError(ErrorCode::PadBytes, ErrorFields{.line = lastNonEmptyLine_});
        }
    }

    std::optional<Method> refusedFooter_;  // a footer naming it ends the run
    std::optional<FoundFooter>& footerSeen_;
    std::int64_t byteCount_;
    std::int64_t groups_;     // groups the encoder writes for byteCount_
    std::int64_t fullLines_;  // data lines before the last
    std::size_t lastGroups_;  // groups of the last data line, 1..lineGroups
    std::int64_t linesDone_ = 0;
    std::int64_t lastNonEmptyLine_;
    std::int64_t firstEmptyLine_ = 0;  // blank lines seen, not yet known to be data lines
    bool endedAtFooter_ = false;
};

}  // namespace

namespace {

// The header as strict decoding finds it: at the very start of a line.
std::optional<QuotedHeader> strictHeader(LineReader& reader) {
    auto found = findHeader(reader);
    if (!found) return std::nullopt;
    return QuotedHeader{std::move(*found), {}};
}

// A decode by the header form's method learns from the footer that it names
// the other one, and the text is decoded again by that. The output, even a
// descriptor, still holds nothing then: a full data line of one method never
// has the length of a full line of the other, so a text of many lines
// decoded by the wrong method fails at its first line, and a text of one
// line keeps its bytes back until the footer is checked (see heldBackFrom).
static_assert(kGroupsPerLine12 * kGroupChars12 % kGroupChars20 != 0);

std::optional<Method> refusedFooterMethod(const Layout& layout) noexcept {
    if (!layout.confirmMethod) return std::nullopt;
    return layout.method == Method::V20 ? Method::V12 : Method::V20;
}

// Where the bytes that wait for the end of the text start: the last group,
// whose pad bytes are checked last; every byte of a text of one line whose
// method is still to be confirmed.
std::int64_t heldBackFrom(const LineShape& shape, const Layout& layout) noexcept {
    const auto groupBytes = static_cast<std::int64_t>(shape.groupBytes());
    const std::int64_t lastGroupStart = layout.byteCount / groupBytes * groupBytes;
    const bool oneLine = layout.byteCount / groupBytes < static_cast<std::int64_t>(shape.lineGroups);
    return layout.confirmMethod && oneLine ? 0 : lastGroupStart;
}

// The checksum line was found where the cheap look at the text's end had
// not seen it, so the bytes were not hashed: decode once more, hashing.
ChecksumCheck::Verdict verifyBySecondDecode(const ByteInput& input, const DecodeOptions& settled,
                                            std::size_t readBlock) {
    NullOutput nowhere;
    DecodeOptions again = settled;
    again.onFinding = nullptr;
    again.beforeCommit = nullptr;
    try {
        const DecodeResult result = decodeInBlocks(input, nowhere, again, nullptr, readBlock, true);
        return result.checksum == ChecksumStatus::Ok ? ChecksumCheck::Verdict::Ok : ChecksumCheck::Verdict::Mismatch;
    } catch (const EChecksumMismatch&) {
        return ChecksumCheck::Verdict::Mismatch;
    }
}

}  // namespace

Reading::Reading(const ByteInput& input, DecodeMode mode, std::int64_t lenientTakes, std::size_t readBlock,
                 bool alwaysHash, ProgressReporter& progress)
    : input_(input),
      mode_(mode),
      lenientTakes_(lenientTakes),
      readBlock_(readBlock),
      alwaysHash_(alwaysHash),
      progress_(progress),
      in_(input, &progress),
      checksum_(in_, alwaysHash),
      reader_(in_, readBlock) {
    header_ = mode == DecodeMode::Strict ? strictHeader(reader_) : findQuotedHeader(reader_, lenientTakes);
}

std::unique_ptr<Reading> Reading::anew() const {
    return std::make_unique<Reading>(input_, mode_, lenientTakes_, readBlock_, alwaysHash_, progress_);
}

std::optional<Method> Reading::footerMethodAfterFault() {
    if (!footerSeen_) footerSeen_ = findFooter(reader_);
    if (!footerSeen_ || footerSeen_->truncated) return std::nullopt;
    return methodNamed(cutMethod(footerSeen_->text));
}

DecodeResult decodeReading(Reading& reading, const ByteInput& input, ByteOutput& output, const Layout& layout,
                           const DecodeOptions& options, ProgressReporter& progress, std::size_t readBlock) {
    const LineShape shape = shapeFor(layout);
    const DecodeOptions settled = optionsFor(layout, options);
    const QuotedHeader& header = *reading.header();
    // Recovery reads the data twice, the second time through a reading of
    // its own; the header stays the same.
    std::unique_ptr<Reading> again;
    std::optional<ReadingChoice> choice;
    if (options.mode == DecodeMode::Lenient) {
        choice = chooseReading(shape.kernels, shape.lineGroups, settled, header, reading.reader(), progress);
        again = reading.anew();
    }
    LineReader& reader = again ? again->reader() : reading.reader();
    const std::unique_ptr<ByteWriter> writer = output.open();
    ByteWriter& out = *writer;
    DecodeResult result;
    auto verdict = ChecksumCheck::Verdict::None;
    if (options.mode == DecodeMode::Strict) {
        DecodedBytes bytes(out, layout.byteCount, heldBackFrom(shape, layout), reading.checksum().hasher());
        StrictDecode decode(shape, reader, bytes, progress, layout.byteCount, header.number,
                            refusedFooterMethod(layout), reading.footerSeen());
        decode.run();
        if (decode.endedAtFooter()) verdict = reading.checksum().verify(reader);
        result.bytesWritten = bytes.written();
    } else {
        const Recovered recovered =
            recoverData(shape.kernels, shape.lineGroups, settled, header, reader, out, progress, *choice);
        verdict = recovered.checksum;
        result.bytesWritten = recovered.bytesWritten;
        result.damaged = recovered.damaged;
    }
    if (verdict == ChecksumCheck::Verdict::NotHashed) {
        verdict = verifyBySecondDecode(input, settled, readBlock);
        if (verdict == ChecksumCheck::Verdict::Mismatch && options.mode == DecodeMode::Lenient) {
            result.damaged = true;
            if (options.onFinding)
                options.onFinding(Finding{reading.checksum().line(), "checksum mismatch: the text was altered",
                                          FindingKind::ChecksumMismatch});
        }
    }
    result.checksum = statusOf(verdict);
    if (result.checksum == ChecksumStatus::Mismatch && options.mode == DecodeMode::Strict) throw EChecksumMismatch();
    result.method = layout.method;
    result.width = layout.width;
    result.byteCount = layout.byteCount;
    result.readUpTo = reader.lastLine();
    out.finishWriting();
    progress.checkCancel();
    if (options.beforeCommit) options.beforeCommit(result);
    out.commit();
    progress.finish();
    return result;
}

}  // namespace tarvinel::detail
