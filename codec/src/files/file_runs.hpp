// The core's runs with a file as input and a path or descriptor as output,
// with the read block and the encoder's block adjustable, so that tests can
// put block boundaries anywhere without huge files.
#pragma once

#include <cstddef>

#include "tarvinel/codec.hpp"

namespace tarvinel::detail {

void encodeFileInBlocks(const Source& input, const Destination& output, const EncodeOptions& options,
                        ProgressSink* progress, std::size_t blockGroups);

// alwaysHash: hash the decoded bytes even when the text's end shows no
// checksum line.
DecodeResult decodeFileInBlocks(const Source& input, const Destination& output, const DecodeOptions& options,
                                ProgressSink* progress, std::size_t readBlock, bool alwaysHash = false);

// The core's decodeConfirmingMethod (see decoder.hpp), for a file.
DecodeResult decodeConfirmingMethod(const Source& input, const Destination& output, const DecodeOptions& options,
                                    std::size_t readBlock);

}  // namespace tarvinel::detail
