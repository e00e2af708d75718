#include "EndingSignals.hpp"

#include <tarvinel/codec.hpp>

namespace tarvinel::window {

namespace {

extern "C" void endBySignal(int signal) { endProcessBySignal(signal); }

}  // namespace

void removeUnfinishedOutputsOnEndingSignals() {
    // For the whole life of the process.
    static const EndingSignalHandlers handlers(endBySignal);
}

}  // namespace tarvinel::window
