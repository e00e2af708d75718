#include "interrupt_signals.hpp"

#include <signal.h>

#include <csignal>
#include <ostream>

namespace tarvinel::cli {

namespace {

volatile std::sig_atomic_t caughtSignal = 0;
volatile std::sig_atomic_t runCancelled = 0;

extern "C" void onSignal(int signal) {
    const bool first = caughtSignal == 0;
    if (first) caughtSignal = signal;
    // Past its point of no return the run finishes and says the signals
    // came too late: ending by one would tell a script the old file survived.
    if (anOutputIsInPlace()) return;
    // Asked once: the run stops at its next block.
    if (first && signal != SIGPIPE) return;
    endProcessBySignal(signal);
}

}  // namespace

InterruptSignals::InterruptSignals() {
    caughtSignal = 0;
    runCancelled = 0;
    handlers_.emplace(onSignal);
}

bool InterruptSignals::caught() noexcept { return caughtSignal != 0; }

void InterruptSignals::noteCancelled() noexcept { runCancelled = 1; }

int InterruptSignals::finish(int status, std::ostream& err) {
    if (caughtSignal == 0) return status;
    if (runCancelled != 0) endProcessBySignal(caughtSignal);
    err << "tarvinel-cli: interrupted too late to cancel: the run had finished" << std::endl;
    return status;
}

}  // namespace tarvinel::cli
