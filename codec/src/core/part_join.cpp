// Joining the parts of a split file: each part's text decoded in turn into
// its slice of one output, each slice checked against its digest and the
// whole against the last part's, so that only the file that was split is
// ever committed (or, lenient, what is left of it, holes as zeros).
#include <algorithm>
#include <map>

#include "checksum_line.hpp"
#include "progress_reporter.hpp"

namespace tarvinel {
namespace {

// The one writer of the joined file, and the hashing of what goes in.
class JoinedFile {
public:
    explicit JoinedFile(ByteWriter& out) : out_(out), whole_(makeSha256()) {}

    void startSlice(std::int64_t length) {
        slice_ = makeSha256();
        sliceLeft_ = length;
        overflow_ = false;
    }
    void write(const void* data, std::size_t size) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(sliceLeft_, static_cast<std::int64_t>(size)));
        overflow_ = overflow_ || n < size;
        out_.write(data, n);
        slice_->update(data, n);
        whole_->update(data, n);
        sliceLeft_ -= static_cast<std::int64_t>(n);
    }
    // Zeros up to the slice's end: what a part that is missing, or lost
    // some of its bytes, leaves.
    std::int64_t fillSlice() {
        static constexpr char kZeros[64 * 1024] = {};
        const std::int64_t filled = sliceLeft_;
        while (sliceLeft_ > 0)
            write(kZeros, static_cast<std::size_t>(std::min<std::int64_t>(sliceLeft_, sizeof kZeros)));
        return filled;
    }
    bool overflowed() const noexcept { return overflow_; }
    std::string sliceDigest() { return detail::hexDigest(slice_->finish()); }
    std::string wholeDigest() { return detail::hexDigest(whole_->finish()); }

private:
    ByteWriter& out_;
    std::unique_ptr<Sha256> whole_;
    std::unique_ptr<Sha256> slice_;
    std::int64_t sliceLeft_ = 0;
    bool overflow_ = false;
};

// A part's decode writes into its slice; the joined file is committed
// once, after the last part.
class SliceOutput final : public ByteOutput {
    class Writer final : public ByteWriter {
    public:
        explicit Writer(JoinedFile& file) : file_(file) {}
        void write(const void* data, std::size_t size) override { file_.write(data, size); }

    private:
        JoinedFile& file_;
    };

public:
    explicit SliceOutput(JoinedFile& file) : file_(file) {}
    std::unique_ptr<ByteWriter> open() override { return std::make_unique<Writer>(file_); }

private:
    JoinedFile& file_;
};

ErrorFields fieldsOf(const FilePart& part) {
    return ErrorFields{.expected = part.count, .got = part.number, .offset = part.offset, .length = part.length};
}

// Parts of one file, in order, one of each number: every part must sit
// where its set's first part says it does.
std::map<std::int64_t, GivenPart> partsInOrder(const std::vector<GivenPart>& parts) {
    std::map<std::int64_t, GivenPart> ordered;
    if (parts.empty()) return ordered;
    const FilePart& first = parts.front().part;
    for (const GivenPart& given : parts) {
        const FilePart& part = given.part;
        const FilePart expected = siblingPart(first, part.number);
        if (!samePartSet(part, first) || part.offset != expected.offset || part.length != expected.length)
            throw EDataError(ErrorCode::PartsDisagree, fieldsOf(part));
        ordered.emplace(part.number, given);
    }
    return ordered;
}

void tell(const DecodeOptions& options, std::string message, FindingKind kind) {
    if (options.onFinding) options.onFinding(Finding{0, std::move(message), kind});
}

}  // namespace

DecodeResult joinParts(std::vector<GivenPart> parts, ByteOutput& output, const DecodeOptions& options,
                       ProgressSink* progress) {
    const bool lenient = options.mode == DecodeMode::Lenient;
    const std::map<std::int64_t, GivenPart> ordered = partsInOrder(parts);
    if (ordered.empty()) throw EDataError(ErrorCode::NoEnvelope);
    const FilePart& first = ordered.begin()->second.part;
    if (!lenient) {
        std::vector<FilePart> given;
        for (const auto& entry : ordered) given.push_back(entry.second.part);
        const std::vector<FilePart> gaps = missingParts(given, 1);
        if (!gaps.empty()) throw partMissing(gaps.front());
    }

    const std::unique_ptr<ByteWriter> writer = output.open();
    JoinedFile file(*writer);
    SliceOutput slices(file);
    std::int64_t number = 1;
    DecodeOptions partOptions = options;
    partOptions.beforeCommit = nullptr;
    if (options.onFinding)
        partOptions.onFinding = [&options, &number](const Finding& finding) {
            Finding inPart = finding;
            inPart.part = number;
            options.onFinding(inPart);
        };
    DecodeResult result;
    result.byteCount = static_cast<std::int32_t>(first.wholeSize);
    for (; number <= first.count; ++number) {
        const auto given = ordered.find(number);
        const FilePart part = given != ordered.end() ? given->second.part : siblingPart(first, number);
        file.startSlice(part.length);
        if (given == ordered.end()) {
            file.fillSlice();
            tell(options, englishMessage(ErrorCode::PartMissing, fieldsOf(part)) + ": written as zeros",
                 FindingKind::EndsEarly);
            result.damaged = true;
            continue;
        }
        try {
            const DecodeResult one = decode(*given->second.text, slices, partOptions, progress);
            result.damaged = result.damaged || one.damaged;
        } catch (const Error& error) {
            if (!lenient || error.code() == ErrorCode::Cancelled) throw;
            tell(options, "part " + std::to_string(number) + " of " + std::to_string(part.count) + ": " + error.what(),
                 FindingKind::DamagedGroup);
            result.damaged = true;
        }
        const std::int64_t short_ = file.fillSlice();
        if ((short_ > 0 || file.overflowed()) && !lenient) throw EDataError(ErrorCode::PartsDisagree, fieldsOf(part));
        if (file.sliceDigest() != part.sliceDigest) {
            if (!lenient) throw EDataError(ErrorCode::PartMismatch, fieldsOf(part));
            tell(options, englishMessage(ErrorCode::PartMismatch, fieldsOf(part)), FindingKind::ChecksumMismatch);
            result.damaged = true;
        }
    }
    const auto last = ordered.find(first.count);
    const bool wholeMatches = file.wholeDigest() == (last != ordered.end() ? last->second.part.wholeDigest : "");
    if (last != ordered.end() && !wholeMatches) {
        if (!lenient) throw EDataError(ErrorCode::WholeMismatch, fieldsOf(last->second.part));
        tell(options, englishMessage(ErrorCode::WholeMismatch), FindingKind::ChecksumMismatch);
        result.damaged = true;
    }
    result.checksum = wholeMatches ? ChecksumStatus::Ok : ChecksumStatus::Mismatch;
    result.bytesWritten = first.wholeSize;
    writer->finishWriting();
    detail::ProgressReporter cancellation(progress);
    cancellation.checkCancel();
    writer->commit();
    return result;
}

}  // namespace tarvinel
