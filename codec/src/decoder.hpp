// Internal entry of the decoder with an adjustable read block, so that tests
// can put block boundaries anywhere in a small text.
#pragma once

#include <cstddef>
#include <string>

#include "tarvinel/codec.hpp"

namespace tarvinel::detail {

void decodeFileInBlocks(const std::string& input, const Destination& output, const DecodeOptions& options,
                        ProgressSink* progress, std::size_t readBlock);

}  // namespace tarvinel::detail
