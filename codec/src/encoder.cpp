/*
 * Encodes a regular file as text in one of two methods, block by block. Each pass reads up to
 * blockGroups groups, encodes them into whole lines, and writes them through an AtomicOutput that
 * is committed only after the last block. The header goes before the first block's text and the
 * footer after the last. The last group is always completed with pad bytes. Cancellation is
 * checked before each block and again before the commit.
 */
#include "encoder.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "atomic_output.hpp"
#include "envelope.hpp"
#include "input_file.hpp"
#include "kernels.hpp"
#include "progress_reporter.hpp"

namespace tarvinel::detail {
namespace {

// Groups per data line: the method 2.0 width (checked and clamped) or the
// nine groups of a method 1.2 line.
int lineGroupsFor(const EncodeOptions& options) {
    // Method 1.2 ignores options.width; a width below 1 is an error only for 2.0.
    if (options.method == Method::V12) return static_cast<int>(kGroupsPerLine12);
    if (options.width < 1) throw EDataError("Invalid width " + std::to_string(options.width));
    return std::min(options.width, kMaxWidth20);
}

std::size_t groupBytesOf(Method method) { return method == Method::V20 ? kGroupBytes20 : kGroupBytes12; }

std::size_t textCharsFor(Method method, std::size_t groups, int width) {
    return method == Method::V20 ? lineChars20(groups, width) : lineChars12(groups);
}

std::size_t encodeLines(Method method, const std::uint8_t* in, std::size_t groups, int width, char* out) {
    return method == Method::V20 ? encodeLines20(in, groups, width, out) : encodeLines12(in, groups, out);
}

// The pad bytes 1, 2, ..., n that close the last group; n >= 1.
std::size_t appendPadBytes(std::uint8_t* end, std::int64_t size, std::size_t groupBytes) {
    // Always between 1 and groupBytes, so a size that is already a multiple gets a whole group of
    // padding. With groupBytes 4 and size 10, n is 2 and the pad bytes are 1, 2.
    const std::size_t n = groupBytes - static_cast<std::size_t>(size % static_cast<std::int64_t>(groupBytes));
    for (std::size_t i = 0; i < n; ++i) end[i] = static_cast<std::uint8_t>(i + 1);
    return n;
}

std::string headerFor(Method method, const std::string& name, std::int32_t size, int width) {
    return method == Method::V20 ? headerLine20(name, size, width) : headerLine12(name, size);
}

}  // namespace

void encodeFileInBlocks(const std::string& input, const Destination& output, const EncodeOptions& options,
                        ProgressSink* sink, std::size_t blockGroups) {
    const Method method = options.method;
    const int width = lineGroupsFor(options);
    ProgressReporter progress(sink);
    InputFile in(input);
    if (!in.isRegular()) throw EDataError("Not a regular file");
    const std::int32_t size = in.byteCount();
    progress.setMaxValue(size);

    const std::string name = headerNameFor(options.name ? std::string_view(*options.name) : input);
    const std::string header = headerFor(method, name, size, width);
    const std::string footer = footerLine(name, method);

    const std::size_t groupBytes = groupBytesOf(method);
    const std::size_t lineGroups = static_cast<std::size_t>(width);
    // Rounded down to whole lines, with at least one line: width 9 and 100 requested give 99, and
    // 5 requested gives 9.
    blockGroups = std::max(lineGroups, blockGroups / lineGroups * lineGroups);
    // One group more than a block: the pad group when the input ends on a
    // block boundary.
    std::vector<std::uint8_t> data((blockGroups + 1) * groupBytes);
    // Sized for the header, one block plus the pad group, and the footer, so the first and last
    // passes fit in the same buffer.
    std::vector<char> text(header.size() + textCharsFor(method, blockGroups + 1, width) + footer.size());

    AtomicOutput out(output);
    std::size_t textLength = header.copy(text.data(), header.size());
    std::int64_t remaining = size;
    for (bool last = false; !last;) {
        progress.checkCancel();
        // An empty input still makes one pass: want is 0, last is true, and the block holds only a
        // full pad group.
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(remaining, blockGroups * groupBytes));
        in.readExactly(data.data(), want);
        remaining -= static_cast<std::int64_t>(want);
        std::size_t bytes = want;
        last = remaining == 0;
        if (last) bytes += appendPadBytes(data.data() + want, size, groupBytes);

        const std::size_t groups = bytes / groupBytes;
        textLength += encodeLines(method, data.data(), groups, width, text.data() + textLength);
        if (last) textLength += footer.copy(text.data() + textLength, footer.size());
        out.write(text.data(), textLength);
        // Only the first pass carries the header.
        textLength = 0;
        // Pad bytes are counted too, so the last pass can add up to one group beyond
        // setMaxValue(size).
        progress.add(static_cast<std::int64_t>(groups * groupBytes));
    }
    progress.checkCancel();
    out.commit();
    progress.finish();
}

}  // namespace tarvinel::detail

namespace tarvinel {

void encodeFile(const std::string& input, const Destination& output, const EncodeOptions& options,
                ProgressSink* progress) {
    detail::encodeFileInBlocks(input, output, options, progress, detail::kEncodeBlockGroups);
}

void Codificar20(const std::string& input, const std::string& output, std::int32_t width,
                 ProgressSink* progress) {
    encodeFile(input, Destination::file(output), EncodeOptions{Method::V20, width, std::nullopt}, progress);
}

void Codificar12(const std::string& input, const std::string& output, ProgressSink* progress) {
    encodeFile(input, Destination::file(output), EncodeOptions{Method::V12, 4, std::nullopt}, progress);
}

}  // namespace tarvinel
