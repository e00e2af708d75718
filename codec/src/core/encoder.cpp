#include "encoder.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "checksum_line.hpp"
#include "envelope.hpp"
#include "input_pass.hpp"
#include "kernels/kernel_table.hpp"
#include "line_reader.hpp"
#include "progress_reporter.hpp"
#include "threaded_sha256.hpp"

namespace tarvinel::detail {
namespace {

// Groups per data line: the method's fixed count, or the width (checked,
// and clamped to the largest the method writes).
std::size_t lineGroupsFor(const MethodKernels& kernels, const EncodeOptions& options) {
    if (kernels.minLineGroups == kernels.maxLineGroups) return kernels.minLineGroups;
    if (options.width < static_cast<std::int32_t>(kernels.minLineGroups))
        throw EDataError(ErrorCode::InvalidWidth, ErrorFields{.got = options.width});
    return std::min(static_cast<std::size_t>(options.width), kernels.maxLineGroups);
}

// Groups per block: whole lines, no more than the input needs (its groups
// with the pad group), so that a small input gets small buffers.
std::size_t blockGroupsFor(std::size_t most, std::size_t lineGroups, std::size_t inputGroups) {
    const std::size_t wholeLines = (std::min(most, inputGroups) + lineGroups - 1) / lineGroups * lineGroups;
    return std::max(lineGroups, std::min(wholeLines, most / lineGroups * lineGroups));
}

// The pad bytes 1, 2, ..., n that close the last group; n >= 1.
std::size_t appendPadBytes(std::uint8_t* end, std::int64_t size, std::size_t groupBytes) {
    const std::size_t n = groupBytes - static_cast<std::size_t>(size % static_cast<std::int64_t>(groupBytes));
    for (std::size_t i = 0; i < n; ++i) end[i] = static_cast<std::uint8_t>(i + 1);
    return n;
}

}  // namespace

void encodeInBlocks(const ByteInput& input, ByteOutput& output, const EncodeOptions& options, ProgressSink* sink,
                    std::size_t blockGroups) {
    const Method method = options.method;
    const MethodKernels& kernels = kernelsFor(method);
    const std::size_t lineGroups = lineGroupsFor(kernels, options);
    ProgressReporter progress(sink);
    InputPass in(input, &progress);
    const std::optional<std::int64_t> inputSize = in.size();
    if (!inputSize) throw EDataError(ErrorCode::NotRegularFile);
    const std::int32_t size = byteCountOfSize(*inputSize);
    progress.setMaxValue(size);

    const std::string name = headerNameFor(options.name ? *options.name : input.name());
    const std::string header = headerLine(method, name, size, lineGroups);
    const std::string footer = footerLine(name, method);
    // Hashed beside the encoding, which it would otherwise add half to.
    const std::unique_ptr<Sha256> hash = options.checksum ? std::make_unique<ThreadedSha256>(makeSha256()) : nullptr;

    const std::size_t groupBytes = kernels.groupBytes;
    blockGroups = blockGroupsFor(blockGroups, lineGroups, static_cast<std::size_t>(size) / groupBytes + 1);
    // One group more than a block: the pad group when the input ends on a
    // block boundary. Left unfilled: every byte written out is set first,
    // and zeroing a block a small input never reaches would cost more than
    // encoding it.
    const auto data = std::make_unique_for_overwrite<std::uint8_t[]>((blockGroups + 1) * groupBytes);
    const std::size_t textSize = header.size() + kernels.lineChars(blockGroups + 1, lineGroups) + footer.size();
    const auto text = std::make_unique_for_overwrite<char[]>(textSize);

    const std::unique_ptr<ByteWriter> writer = output.open();
    ByteWriter& out = *writer;
    std::size_t textLength = header.copy(text.get(), header.size());
    std::int64_t remaining = size;
    for (bool last = false; !last;) {
        progress.checkCancel();
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(remaining, blockGroups * groupBytes));
        in.readExactly(data.get(), want);
        if (hash) hash->update(data.get(), want);
        remaining -= static_cast<std::int64_t>(want);
        std::size_t bytes = want;
        last = remaining == 0;
        if (last) bytes += appendPadBytes(data.get() + want, size, groupBytes);

        const std::size_t groups = bytes / groupBytes;
        textLength += kernels.encodeLines(data.get(), groups, lineGroups, text.get() + textLength);
        if (last) textLength += footer.copy(text.get() + textLength, footer.size());
        out.write(text.get(), textLength);
        textLength = 0;
        if (last && hash) {
            const std::string line = checksumLine(*hash);
            out.write(line.data(), line.size());
        }
        progress.add(static_cast<std::int64_t>(groups * groupBytes));
    }
    out.finishWriting();
    progress.checkCancel();
    out.commit();
    progress.finish();
}

}  // namespace tarvinel::detail

namespace tarvinel {

void encode(const ByteInput& input, ByteOutput& output, const EncodeOptions& options, ProgressSink* progress) {
    detail::encodeInBlocks(input, output, options, progress, detail::kEncodeBlockGroups);
}

}  // namespace tarvinel

namespace tarvinel {

std::int64_t largestText() {
    constexpr std::size_t kLargestInput = 2147483647;
    // Header and footer are cut to LineReader::kMaxKeptLine when read; what
    // is longer cannot decode. The rest leaves room for a mail around the text.
    constexpr std::int64_t kEnvelopeAndAround = 4 * detail::LineReader::kMaxKeptLine;
    std::size_t longest = 0;
    for (const Method method : {Method::V20, Method::V12}) {
        const detail::MethodKernels& kernels = detail::kernelsFor(method);
        const std::size_t groups = kLargestInput / kernels.groupBytes + 1;
        for (std::size_t lineGroups = kernels.minLineGroups; lineGroups <= kernels.maxLineGroups; ++lineGroups)
            longest = std::max(longest, kernels.lineChars(groups, lineGroups));
    }
    return static_cast<std::int64_t>(longest) + kEnvelopeAndAround;
}

}  // namespace tarvinel
