#include "interrupt_signals.hpp"

#include <signal.h>

#include <array>
#include <csignal>
#include <ostream>

#include "tarvinel/codec.hpp"

namespace tarvinel::cli {

namespace {

constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caughtSignal = 0;
volatile std::sig_atomic_t runCancelled = 0;
std::array<struct sigaction, kSignals.size()> previous{};

// Ends the process by `signal` as if nothing had caught it.
void dieBy(int signal) noexcept {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

extern "C" void onSignal(int signal) {
    if (caughtSignal == 0) {
        caughtSignal = signal;
        return;
    }
    // Past its point of no return the run finishes and says the signals
    // came too late: ending by one would tell a script the old file survived.
    if (anOutputIsInPlace()) return;
    // Asked twice: no waiting for the run to reach its next block.
    removeUnfinishedOutputs();
    dieBy(signal);
}

}  // namespace

InterruptSignals::InterruptSignals() {
    caughtSignal = 0;
    runCancelled = 0;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onSignal;
        // A second signal waits until the handler has noted the first.
        sigemptyset(&action.sa_mask);
        for (const int signal : kSignals) sigaddset(&action.sa_mask, signal);
        // Interrupted reads and writes are restarted: the run stops between
        // blocks.
        action.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &action, nullptr);
    }
}

InterruptSignals::~InterruptSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
}

bool InterruptSignals::caught() noexcept { return caughtSignal != 0; }

void InterruptSignals::noteCancelled() noexcept { runCancelled = 1; }

int InterruptSignals::finish(int status, std::ostream& err) {
    if (caughtSignal == 0) return status;
    if (runCancelled != 0) dieBy(caughtSignal);
    err << "tarvinel-cli: interrupted too late to cancel: the run had finished" << std::endl;
    return status;
}

}  // namespace tarvinel::cli
