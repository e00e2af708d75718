#pragma once

#include <tarvinel/codec.hpp>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace tarvinel::window {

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

// The text refused the run, and its header names another method or width
// than the ones chosen in the window: that, not the line the decoder
// stumbled on, is what the user has to hear.
class HeaderMismatch : public std::runtime_error {
public:
    HeaderMismatch(Method headerMethod, int headerWidth, Method chosenMethod, int chosenWidth);
    Method headerMethod;
    int headerWidth;  // 0 for method 1.2
    Method chosenMethod;
    int chosenWidth;  // 0 for method 1.2
};

// Calls the codec routine for run. A decoding run first reads the byte count
// from the input's header. Errors of the codec go on to the caller, except a
// refused decode whose header names another method or width than run's:
// that ends in HeaderMismatch.
void executeRun(const CodecRun& run, ProgressSink& progress);

// For tests of a folder changed under a run: called on the run's thread
// once the input is open (and, for a decode, its header read), before the
// output is created.
// Empty: nothing is called.
void setBeforeOutputHookForTesting(std::function<void()> hook);

}  // namespace tarvinel::window
