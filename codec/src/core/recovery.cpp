#include "recovery.hpp"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "decoded_bytes.hpp"
#include "envelope.hpp"
#include "null_output.hpp"

namespace tarvinel::detail {
namespace {

constexpr std::string_view kEnvelopeLineStart = "*** ";
// Both reads report half of the progress.
constexpr std::int64_t kReads = 2;

// The header's own byte count, which fixes the encoder's layout even when
// the caller asks for another number of bytes.
std::optional<std::int64_t> headerCount(const QuotedHeader& header) {
    const auto fields = cutHeader(header.text);
    if (!fields) return std::nullopt;
    const auto count = byteCountOf(*fields);
    if (count && *count >= 0) return *count;
    return std::nullopt;
}

enum class End { TextEnd, Footer, ChecksumLine, OtherEnvelopeLine };

struct DataEnd {
    End end = End::TextEnd;
    std::int64_t line = 0;     // where the data ended
    std::string checksumLine;  // a checksum line in the footer's place
};

// Reads on to the end of the line `piece` is of.
void skipRestOfLine(LineReader& reader, LinePiece& piece) {
    while (!piece.last && reader.nextPiece(piece)) {
    }
}

// Between blocks: writes what may go out, reports progress, and stops here
// when cancelled.
class BlockBoundary {
public:
    BlockBoundary(LineReader& reader, std::span<LenientReading* const> readings, ProgressReporter& progress)
        : reader_(reader), readings_(readings), progress_(progress) {}

    void check() {
        const bool bytesPiledUp = std::any_of(readings_.begin(), readings_.end(), [](const LenientReading* r) {
            return r->decodedSinceFlush() >= kDecodedFlushThreshold;
        });
        if (reader_.blocksRead() == blocksSeen_ && !bytesPiledUp) return;
        blocksSeen_ = reader_.blocksRead();
        std::int64_t made = 0;
        for (LenientReading* r : readings_) made = std::max(made, r->flush());
        progress_.add(made / kReads);
        progress_.checkCancel();
    }

private:
    LineReader& reader_;
    std::span<LenientReading* const> readings_;
    ProgressReporter& progress_;
    std::uint64_t blocksSeen_ = 0;
};

// Hands the data characters after the header, piece by piece, to every
// reading alike, up to the first envelope line or the text's end.
DataEnd readData(LineReader& reader, const QuotedHeader& header, std::span<LenientReading* const> readings,
                 ProgressReporter& progress) {
    BlockBoundary boundary(reader, readings, progress);
    DataEnd end{End::TextEnd, header.number, {}};
    LinePiece piece;
    for (;;) {
        boundary.check();
        if (!reader.nextPiece(piece)) return end;
        end.line = piece.number;
        std::string_view text = piece.text;
        if (piece.first) {
            text = unquoted(text, header.quotePrefix);
            const std::string_view body = trimLeadingBlanks(text);
            if (body.starts_with(kEnvelopeLineStart)) {
                end.end = isFooter(body)         ? End::Footer
                          : isChecksumLine(body) ? End::ChecksumLine
                                                 : End::OtherEnvelopeLine;
                if (end.end == End::ChecksumLine) end.checksumLine.assign(body);
                skipRestOfLine(reader, piece);
                return end;
            }
        }
        // A footer joined to the last data line ends the data there.
        if (const auto at = text.find(kFooterLiteral); at != std::string_view::npos) {
            for (LenientReading* r : readings) {
                r->take(text, piece.number, at);
                r->endLine(piece.number);
            }
            skipRestOfLine(reader, piece);
            end.end = End::Footer;
            return end;
        }
        // The last bytes of a piece that does not end its line come again
        // with what follows, so that no footer is cut in two.
        const std::size_t stopAt = piece.last ? text.size() : text.size() - (kFooterLiteral.size() - 1);
        std::size_t taken = 0;
        for (LenientReading* r : readings) taken = r->take(text, piece.number, stopAt);
        if (piece.last) {
            for (LenientReading* r : readings) r->endLine(piece.number);
        } else {
            reader.giveBack(text.size() - taken);
        }
    }
}

// The line after the data that may carry the checksum: the one in the
// footer's place, or the one after the footer (read either way, so that
// the decode is known to have read it).
std::optional<std::pair<std::string, std::int64_t>> checksumLineAfter(const DataEnd& end, LineReader& reader,
                                                                      std::string_view quotePrefix) {
    if (end.end == End::ChecksumLine) return std::pair{end.checksumLine, end.line};
    TextLine next;
    if (end.end != End::Footer || !reader.next(next)) return std::nullopt;
    std::string_view text = next.text;
    if (!quotePrefix.empty() && text.starts_with(quotePrefix)) text.remove_prefix(quotePrefix.size());
    if (!isChecksumLine(text)) return std::nullopt;
    return std::pair{std::string(text), next.number};
}

std::string confirmedBy(const Confirmations& c) {
    std::vector<std::string_view> by;
    if (c.padBytes) by.push_back("the pad bytes");
    if (c.byteCount) by.push_back("the byte count");
    if (c.checksum) by.push_back("the checksum");
    if (by.empty()) return "neither reading is confirmed";
    std::string text;
    for (std::size_t i = 0; i < by.size(); ++i) {
        if (i > 0) text += i + 1 == by.size() ? " and " : ", ";
        text += by[i];
    }
    return text + " confirm it";
}

// One reading's result in the first read.
struct Trial {
    bool recovered = false;
    std::int64_t written = 0;
    Sha256::Digest digest{};
    Confirmations confirmations;
};

Trial finishTrial(LenientReading& reading, Sha256& hash, const DataEnd& end) {
    Trial trial;
    try {
        reading.finish(end.end != End::TextEnd, end.line);
        trial.recovered = true;
    } catch (const EDataError& e) {
        if (e.code() != ErrorCode::NothingRecovered) throw;
    }
    trial.written = reading.written();
    trial.digest = hash.finish();
    trial.confirmations = reading.confirmations();
    return trial;
}

LineEnds better(const Trial& across, const Trial& byLine) {
    if (!byLine.recovered) return LineEnds::Across;
    if (!across.recovered) return LineEnds::LineByLine;
    return byLine.confirmations.weight() > across.confirmations.weight() ? LineEnds::LineByLine : LineEnds::Across;
}

}  // namespace

ReadingChoice chooseReading(const MethodKernels& kernels, std::size_t lineGroups, const DecodeOptions& options,
                            const QuotedHeader& header, LineReader& reader, ProgressReporter& progress) {
    const std::int64_t count = options.byteCount.value_or(0);
    const std::int64_t layoutCount = headerCount(header).value_or(count);
    const bool method12 = options.method == Method::V12;
    NullOutput nowhere;
    const std::unique_ptr<ByteWriter> out = nowhere.open();
    const std::unique_ptr<Sha256> hashes[] = {makeSha256(), makeSha256()};
    LenientReading across(kernels, lineGroups, method12, count, layoutCount, LineEnds::Across, *out, hashes[0].get(),
                          nullptr);
    LenientReading byLine(kernels, lineGroups, method12, count, layoutCount, LineEnds::LineByLine, *out,
                          hashes[1].get(), nullptr);
    LenientReading* const both[] = {&across, &byLine};
    const DataEnd end = readData(reader, header, both, progress);
    progress.add(std::max(across.decodedSinceFlush(), byLine.decodedSinceFlush()) / kReads);
    Trial trials[] = {finishTrial(across, *hashes[0], end), finishTrial(byLine, *hashes[1], end)};

    // A count below the header's asks for a part of the file: the checksum
    // is of the whole.
    const auto line = checksumLineAfter(end, reader, header.quotePrefix);
    const auto digest = line ? digestOf(line->first) : std::nullopt;
    const bool wholeFile = count >= layoutCount;
    for (Trial& t : trials) t.confirmations.checksum = wholeFile && digest && *digest == hexDigest(t.digest);

    ReadingChoice choice;
    choice.lineEnds = better(trials[0], trials[1]);
    const Trial& taken = trials[choice.lineEnds == LineEnds::Across ? 0 : 1];
    if (line && wholeFile) {
        choice.checksum = taken.confirmations.checksum ? ChecksumCheck::Verdict::Ok : ChecksumCheck::Verdict::Mismatch;
        choice.checksumLine = line->second;
    }
    const bool agree = trials[0].recovered == trials[1].recovered && trials[0].written == trials[1].written &&
                       trials[0].digest == trials[1].digest;
    if (!agree && taken.recovered)
        choice.told = std::string(choice.lineEnds == LineEnds::Across ? "data read across line ends: "
                                                                      : "data read line by line: ") +
                      confirmedBy(taken.confirmations);
    return choice;
}

Recovered recoverData(const MethodKernels& kernels, std::size_t lineGroups, const DecodeOptions& options,
                      const QuotedHeader& header, LineReader& reader, ByteWriter& out, ProgressReporter& progress,
                      const ReadingChoice& choice) {
    const std::int64_t count = options.byteCount.value_or(0);
    LenientReading reading(kernels, lineGroups, options.method == Method::V12, count,
                           headerCount(header).value_or(count), choice.lineEnds, out, nullptr, options.onFinding);
    if (!header.quotePrefix.empty())
        reading.report(header.number, "envelope quoted with \"" + header.quotePrefix + "\", quote marks dropped",
                       FindingKind::Quoted);
    LenientReading* const one[] = {&reading};
    const DataEnd end = readData(reader, header, one, progress);
    const std::int64_t last = reading.decodedSinceFlush();
    reading.finish(end.end != End::TextEnd, end.line);
    progress.add(last / kReads);
    if (choice.told) reading.report(0, *choice.told, FindingKind::Reading);
    checksumLineAfter(end, reader, header.quotePrefix);
    if (choice.checksum == ChecksumCheck::Verdict::Mismatch)
        reading.report(choice.checksumLine, "checksum mismatch: the text was altered", FindingKind::ChecksumMismatch);
    Recovered result;
    result.checksum = choice.checksum;
    result.bytesWritten = reading.written();
    result.damaged = reading.damaged();
    return result;
}

}  // namespace tarvinel::detail
