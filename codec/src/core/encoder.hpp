// Internal entry of the encoder with an adjustable block size, so that tests
// can put block boundaries anywhere without huge files.
#pragma once

#include <cstddef>
#include <string>

#include "kernels/kernel_table.hpp"
#include "tarvinel/core.hpp"

namespace tarvinel::detail {

// Groups per data line: the method's fixed count, or the width (checked,
// and clamped to the largest the method writes).
std::size_t lineGroupsFor(const MethodKernels& kernels, const EncodeOptions& options);

// Groups read per block by default: whole lines of any width (a multiple
// of 9 and of 1..5), about 256 KiB of input.
inline constexpr std::size_t kEncodeBlockGroups = 180 * 110;

// encode with blocks of `blockGroups` groups, rounded down to whole lines
// (at least one line).
void encodeInBlocks(const ByteInput& input, ByteOutput& output, const EncodeOptions& options, ProgressSink* progress,
                    std::size_t blockGroups);

}  // namespace tarvinel::detail
