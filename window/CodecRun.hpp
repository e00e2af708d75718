#pragma once

#include <tarvinel/codec.hpp>

#include <cstdint>
#include <string>

namespace tarvinel::window {

// One run as the window has validated it: which routine, on which files.
struct CodecRun {
    bool decode = false;
    Method method = Method::V20;
    std::string input;
    std::string output;
    std::int32_t width = 4;  // method 2.0 only
};

// Calls the codec routine for run. A decoding run first reads the byte count
// from the input's header. Errors of the codec go on to the caller.
void executeRun(const CodecRun& run, ProgressSink& progress);

}  // namespace tarvinel::window
