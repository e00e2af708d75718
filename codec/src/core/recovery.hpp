// Lenient decoding: recovers what a damaged text still holds and tells each
// problem it worked around.
#pragma once

#include <cstddef>
#include <cstdint>

#include "checksum_line.hpp"
#include "kernels/kernel_table.hpp"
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

// Reads the data after `header` (the reader stands right after it) and
// writes what it recovers to `out`, at most options.byteCount bytes
// (options settled: method, width and count given).
// lineGroups: groups of a full data line, for telling the encoder's layout
// from a re-wrapped one (0: no layout is known). EDataError when nothing
// can be recovered.
Recovered recoverData(const MethodKernels& kernels, std::size_t lineGroups, const DecodeOptions& options,
                      const QuotedHeader& header, LineReader& reader, ByteWriter& out, ProgressReporter& progress,
                      ChecksumCheck& checksum);

}  // namespace tarvinel::detail
