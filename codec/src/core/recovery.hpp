// Lenient decoding: recovers what a damaged text still holds and tells each
// problem it worked around.
//
// The data are read twice. The first read, which writes nowhere, reads
// them both across line ends and line by line (see lenient_reading.hpp)
// and weighs what the pad bytes, the byte count and the checksum say of
// each; the second writes the reading they confirm best. A line of any
// length is read in pieces, so memory stays bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "checksum_line.hpp"
#include "kernels/kernel_table.hpp"
#include "lenient_reading.hpp"
#include "line_reader.hpp"
#include "progress_reporter.hpp"
#include "quoted_envelope.hpp"
#include "tarvinel/core.hpp"

namespace tarvinel::detail {

struct Recovered {
    std::int64_t bytesWritten = 0;
    bool damaged = false;
    ChecksumCheck::Verdict checksum = ChecksumCheck::Verdict::None;
};

// The reading to write, as the first read found it.
struct ReadingChoice {
    LineEnds lineEnds = LineEnds::Across;
    // What the checksum line says of that reading's bytes, and its line.
    ChecksumCheck::Verdict checksum = ChecksumCheck::Verdict::None;
    std::int64_t checksumLine = 0;
    // Which reading was taken and what confirms it; empty when both give
    // the same bytes.
    std::optional<std::string> told;
};

// The first read of the data after `header` (the reader stands right
// after it), with options settled (method, width and count given).
// lineGroups: groups of a full data line.
ReadingChoice chooseReading(const MethodKernels& kernels, std::size_t lineGroups, const DecodeOptions& options,
                            const QuotedHeader& header, LineReader& reader, ProgressReporter& progress);

// The second: writes what `choice` reads to `out`, at most
// options.byteCount bytes, and tells each problem. EDataError when nothing
// can be recovered.
Recovered recoverData(const MethodKernels& kernels, std::size_t lineGroups, const DecodeOptions& options,
                      const QuotedHeader& header, LineReader& reader, ByteWriter& out, ProgressReporter& progress,
                      const ReadingChoice& choice);

}  // namespace tarvinel::detail
