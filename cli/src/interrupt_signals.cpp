#include "interrupt_signals.hpp"

#include <signal.h>

#include <array>
#include <csignal>
#include <ostream>

namespace tarvinel::cli {

namespace {

constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t caughtSignal = 0;
volatile std::sig_atomic_t runCancelled = 0;
std::array<struct sigaction, kSignals.size()> previous{};

extern "C" void rememberSignal(int signal) { caughtSignal = signal; }

}  // namespace

InterruptSignals::InterruptSignals() {
    caughtSignal = 0;
    runCancelled = 0;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = rememberSignal;
        sigemptyset(&action.sa_mask);
        // The first signal asks the run to stop; the handler is then gone,
        // so a second one ends the process at once. Interrupted reads and
        // writes are restarted: the run stops between blocks.
        action.sa_flags = SA_RESETHAND | SA_RESTART;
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
    // SA_RESETHAND gave the caught signal back its default action.
    if (runCancelled != 0) ::raise(caughtSignal);
    err << "tarvinel-cli: interrupted too late to cancel: the run had finished" << std::endl;
    return status;
}

}  // namespace tarvinel::cli
