// A file split into parts: how it is cut, how its parts are named, and
// what a part's text says of its place in the file.
#include <algorithm>
#include <string>

#include "checksum_line.hpp"
#include "encoder.hpp"
#include "envelope.hpp"
#include "input_pass.hpp"
#include "kernels/kernel_table.hpp"
#include "line_reader.hpp"
#include "part_lines.hpp"
#include "progress_reporter.hpp"

namespace tarvinel {
namespace {

// The largest value the header's 32-bit byte count can hold; smallestPartText gives every numeric
// field this value so each is printed at its widest.
constexpr std::int64_t kLargestCount = 2147483647;
// Part names get at least this many digits, and wholeNameOf accepts no shorter suffix.
constexpr std::size_t kLeastNameDigits = 3;
constexpr std::string_view kZeroDigest = "0000000000000000000000000000000000000000000000000000000000000000";

std::size_t digitsOf(std::int64_t n) { return std::to_string(n).size(); }

// The bytes of the text of a part whose fields have these numbers, its
// part lines all four (the last part's), so that the bound holds for
// every part of the set.
std::int64_t partTextSize(const EncodeOptions& options, std::string_view name, const FilePart& numbers) {
    const detail::MethodKernels& kernels = detail::kernelsFor(options.method);
    const std::size_t lineGroups = detail::lineGroupsFor(kernels, options);
    const std::string shown = headerNameFor(partName(name, numbers.number, numbers.count));
    const auto byteCount = static_cast<std::int32_t>(numbers.length);
    // The extra group is the pad group that the encoder always adds after the data.
    const std::size_t groups = static_cast<std::size_t>(numbers.length) / kernels.groupBytes + 1;
    // Sized as the last part, whose part lines carry the whole-file digest too, so the result
    // bounds every part of the set.
    FilePart widest = numbers;
    widest.number = widest.count;
    widest.sliceDigest = widest.wholeDigest = std::string(kZeroDigest);
    widest.id = std::string(16, '0');
    std::size_t size = detail::headerLine(options.method, shown, byteCount, lineGroups).size() +
                       kernels.lineChars(groups, lineGroups) + detail::footerLine(shown, options.method).size() +
                       detail::partLines(widest).size();
    // The checksum line is counted only when a checksum will be written after the footer.
    if (options.checksum) size += detail::checksumLine(kZeroDigest).size();
    return static_cast<std::int64_t>(size);
}

// The largest part's text when the file is cut in slices of `slice` bytes.
std::int64_t largestPartFor(const EncodeOptions& options, std::string_view name, std::int64_t wholeSize,
                            std::int64_t slice) {
    // With wholeSize 10 and slice 4: count 3, offset 8, length 4. The data is a full slice, while
    // the numbers are the last part's.
    const std::int64_t count = wholeSize <= slice ? 1 : (wholeSize + slice - 1) / slice;
    FilePart numbers;
    numbers.count = count;
    numbers.offset = (count - 1) * slice;
    numbers.length = std::min(slice, wholeSize);
    numbers.wholeSize = wholeSize;
    return partTextSize(options, name, numbers);
}

std::string nameOf(const EncodeOptions& options, const ByteInput& input) {
    return options.name ? *options.name : input.name();
}

// Reads in 256 KiB blocks until a read returns 0, checking for cancel and adding to the progress
// after each block.
Sha256::Digest digestOfInput(detail::InputPass& in, detail::ProgressReporter& progress) {
    const std::unique_ptr<Sha256> hash = makeSha256();
    std::vector<char> block(256 * 1024);
    for (;;) {
        progress.checkCancel();
        const std::size_t got = in.read(block.data(), block.size());
        if (got == 0) break;
        hash->update(block.data(), got);
        progress.add(static_cast<std::int64_t>(got));
    }
    return hash->finish();
}

}  // namespace

// With sliceLength 4 and wholeSize 10, part 3 has offset 8 and length min(4, 2) = 2. Only the last
// part carries the whole file's digest.
FilePart PartPlan::part(std::int64_t number) const {
    FilePart part;
    part.id = id;
    part.number = number;
    part.count = count;
    part.offset = (number - 1) * sliceLength;
    part.length = std::min(sliceLength, wholeSize - part.offset);
    part.wholeSize = wholeSize;
    if (part.last()) part.wholeDigest = wholeDigest;
    return part;
}

// Numbers are zero-padded to the width of the count, and never to fewer than 3 digits: part 7 of
// 12 is "a.bin.007", and part 7 of 1500 is "a.bin.0007".
std::string partName(std::string_view name, std::int64_t number, std::int64_t count) {
    std::string digits = std::to_string(number);
    const std::size_t width = std::max(kLeastNameDigits, digitsOf(count));
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return std::string(name) + '.' + digits;
}

// Reverses partName: "a.bin.007" gives "a.bin". "a.bin.07" (too few digits), "a.bin.0x7" and
// ".007" (dot at the start) give nothing.
std::optional<std::string> wholeNameOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string_view digits = name.substr(dot + 1);
    if (digits.size() < kLeastNameDigits ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::string(name.substr(0, dot));
}

// One line's worth of groups, with every number at its widest: the text a part needs for one data
// line. PartTooSmall reports this size.
std::int64_t smallestPartText(const EncodeOptions& options, std::string_view name) {
    const detail::MethodKernels& kernels = detail::kernelsFor(options.method);
    FilePart numbers;
    numbers.count = numbers.offset = numbers.wholeSize = kLargestCount;
    numbers.length = static_cast<std::int64_t>(detail::lineGroupsFor(kernels, options) * kernels.groupBytes);
    return partTextSize(options, name, numbers);
}

// Finds the longest slice whose largest part text fits in largestPartText, then hashes the whole
// input for the set's digest and id.
PartPlan planParts(const ByteInput& input, const EncodeOptions& options, std::int64_t largestPartText,
                   ProgressSink* sink) {
    detail::ProgressReporter progress(sink);
    detail::InputPass in(input, &progress);
    const std::optional<std::int64_t> size = in.size();
    if (!size) throw EDataError(ErrorCode::NotRegularFile);
    progress.setMaxValue(detail::byteCountOfSize(*size));
    const std::string name = nameOf(options, input);
    const auto fits = [&](std::int64_t slice) {
        return largestPartFor(options, name, *size, slice) <= largestPartText;
    };

    PartPlan plan;
    plan.wholeSize = *size;
    // The whole file as one part is tried first; an empty file still gets a slice of 1.
    if (fits(std::max<std::int64_t>(*size, 1))) {
        plan.sliceLength = std::max<std::int64_t>(*size, 1);
    } else {
        // If even a 1-byte slice does not fit, no split works.
        if (!fits(1))
            throw EDataError(ErrorCode::PartTooSmall,
                             ErrorFields{.expected = smallestPartText(options, name), .got = largestPartText});
        // The longest slice that fits: the last one found to.
        std::int64_t low = 1;
        std::int64_t high = *size - 1;
        // The middle is rounded up, so low = middle always moves forward. With low 1 and high 2,
        // the middle is 2, and either branch ends the loop.
        while (low < high) {
            const std::int64_t middle = low + (high - low + 1) / 2;
            if (fits(middle))
                low = middle;
            else
                high = middle - 1;
        }
        plan.sliceLength = low;
    }
    // The count is the ceiling of size divided by slice: size 10 with slice 4 gives 3 parts.
    plan.count = *size <= plan.sliceLength ? 1 : (*size + plan.sliceLength - 1) / plan.sliceLength;
    // The id is the first 16 hex characters of the whole file's digest, shared by every part of
    // the set.
    plan.wholeDigest = detail::hexDigest(digestOfInput(in, progress));
    plan.id = plan.wholeDigest.substr(0, 16);
    progress.finish();
    return plan;
}

// The first loop skips to the header and then to the first footer after it; a text with no such
// footer is not a part.
std::optional<FilePart> readFilePart(const ByteInput& text, ProgressSink* sink) {
    detail::ProgressReporter progress(sink);
    detail::InputPass in(text, &progress);
    detail::LineReader reader(in);
    detail::TextLine line;
    bool inText = false;
    bool footer = false;
    while (!footer && reader.next(line)) {
        const std::string_view trimmed = detail::trimTrailingBlanks(line.text);
        if (!inText)
            inText = detail::isHeader(trimmed);
        else
            footer = detail::isFooter(trimmed);
    }
    if (!footer) return std::nullopt;
    std::vector<detail::NumberedLine> lines;
    bool checksum = false;
    while (lines.size() < detail::kMostPartLines && reader.next(line)) {
        const std::string_view trimmed = detail::trimTrailingBlanks(line.text);
        // Only one checksum line is skipped, and only right after the footer.
        if (lines.empty() && !checksum && detail::isChecksumLine(trimmed)) {
            checksum = true;
            continue;
        }
        // The first kept line must start with the part literal. Later lines are collected whatever
        // they hold, up to kMostPartLines, and parsePartLines judges them.
        if (lines.empty() && !trimmed.starts_with(detail::kPartLiteral)) return std::nullopt;
        lines.push_back({std::string(trimmed), line.number});
    }
    if (lines.empty()) return std::nullopt;
    return detail::parsePartLines(lines);
}

// Only the last 64 KiB are read. readAt may return fewer bytes, so the tail is cut to what
// arrived. A part line counts only at the start of a line, right after a newline.
bool mentionsPartLines(const ByteInput& input) {
    constexpr std::int64_t kTailBytes = 64 * 1024;
    const std::unique_ptr<ByteReader> reader = input.open();
    const std::optional<std::int64_t> size = reader->size();
    if (!size) return false;
    const auto n = static_cast<std::size_t>(std::min(*size, kTailBytes));
    std::string tail(n, '\0');
    tail.resize(reader->readAt(*size - static_cast<std::int64_t>(n), tail.data(), n));
    return tail.find(std::string("\n").append(detail::kPartLiteral)) != std::string::npos;
}

// Part numbers are not compared; two parts of one set differ in them.
bool samePartSet(const FilePart& a, const FilePart& b) noexcept {
    return a.id == b.id && a.count == b.count && a.wholeSize == b.wholeSize;
}

FilePart siblingPart(const FilePart& known, std::int64_t number) {
    // Every slice but the last is as long as the first; the known part
    // tells that length unless it is the last (then its offset does).
    const std::int64_t slice =
        !known.last() ? known.length : (known.count > 1 ? known.offset / (known.count - 1) : known.length);
    FilePart part;
    part.id = known.id;
    part.number = number;
    part.count = known.count;
    part.wholeSize = known.wholeSize;
    // If the known part is the last, number 3 of 3 with offset 8, the slice is 8 / 2 = 4. Part 2
    // then gets offset 4 and length min(4, 6) = 4.
    part.offset = std::min((number - 1) * slice, known.wholeSize);
    part.length =
        number == known.count ? known.wholeSize - part.offset : std::min(slice, known.wholeSize - part.offset);
    return part;
}

std::vector<FilePart> missingParts(const std::vector<FilePart>& given, std::size_t most) {
    std::vector<FilePart> missing;
    if (given.empty()) return missing;
    std::vector<std::int64_t> numbers;
    for (const FilePart& part : given) numbers.push_back(part.number);
    std::sort(numbers.begin(), numbers.end());
    // count + 1 closes the walk, so the gap after the highest number given is also filled.
    numbers.push_back(given.front().count + 1);
    // The gaps between the numbers given; a count read from a stranger's
    // text may be huge, so the walk stops at `most`.
    std::int64_t next = 1;
    for (const std::int64_t number : numbers) {
        // With numbers {2, 5} of 5, the walk adds 1, then 3 and 4. Taking the max means repeated
        // numbers do not push the same part twice.
        for (; next < number && missing.size() < most; ++next) missing.push_back(siblingPart(given.front(), next));
        next = std::max(next, number + 1);
    }
    return missing;
}

// Count minus distinct numbers: {2, 2, 5} of 5 gives 5 - 2 = 3.
std::int64_t missingPartCount(const std::vector<FilePart>& given) {
    if (given.empty()) return 0;
    std::vector<std::int64_t> numbers;
    for (const FilePart& part : given) numbers.push_back(part.number);
    std::sort(numbers.begin(), numbers.end());
    const auto distinct = std::unique(numbers.begin(), numbers.end()) - numbers.begin();
    return given.front().count - distinct;
}

// These fields fill partWords: expected is the count and got the part's number, as in "part 3 of
// 7, bytes ..., is missing".
EDataError partMissing(const FilePart& part) {
    return EDataError(
        ErrorCode::PartMissing,
        ErrorFields{.expected = part.count, .got = part.number, .offset = part.offset, .length = part.length});
}

}  // namespace tarvinel
