// Internal entry of the decoder with an adjustable read block, so that tests
// can put block boundaries anywhere in a small text.
#pragma once

#include <cstddef>
#include <string>

#include "tarvinel/codec.hpp"

namespace tarvinel::detail {

// alwaysHash: hash the decoded bytes even when the text's end shows no
// checksum line.
DecodeResult decodeFileInBlocks(const Source& input, const Destination& output, const DecodeOptions& options,
                                ProgressSink* progress, std::size_t readBlock, bool alwaysHash = false);

}  // namespace tarvinel::detail
