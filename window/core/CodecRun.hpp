#pragma once

#include "PartSet.hpp"

#include <tarvinel/codec.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvinel::window {

struct LaterTexts;

// One run as the window has validated it: which routine, on which files.
struct CodecRun {
    bool decode = false;
    Method method = Method::V20;
    std::string input;
    std::string output;
    std::int32_t width = 4;  // method 2.0 only
    // false: nothing at output may be replaced; a file that appears there
    // before the run commits ends it with an error and is left as it is.
    bool mayReplace = false;
};

// Calls the codec routine for run; a decoding run takes the byte count from
// the input's header. Errors of the codec go on to the caller; a text that
// refuses run's method or width while its header names others ends in
// ErrorCode::HeaderMismatch. Returns the size of the file written, for the
// user to see; -1 when it is not a regular file of known size. A decode
// reads a saved mail as mail (see DecodeInput) and writes the input's first
// text; laterTexts, when given, receives where each text after it starts.
// When partSet is given, an input whose first text is a part of a split
// file is joined with the other parts beside it instead (see joinPartSet),
// and partSet receives what came of it.
std::int64_t executeRun(const CodecRun& run, ProgressSink& progress, LaterTexts* laterTexts = nullptr,
                        std::optional<PartSetOutcome>* partSet = nullptr);

// Where run.output goes: beside the input, in the folder opened with it,
// when the output box names that folder; by its path otherwise.
Destination destinationOf(const CodecRun& run, const OpenedInput& input);

// For tests of a folder changed under a run: called on the run's thread
// once the input is open, before the output is created.
// Empty: nothing is called.
void setBeforeOutputHookForTesting(std::function<void()> hook);

}  // namespace tarvinel::window
