#include <signal.h>

#include <vector>

#include "tarvinel/codec.hpp"

namespace tarvinel {

std::vector<int> endingSignals() {
    std::vector<int> signals{SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                             SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE};
    // Their range is known only at run time: the C library keeps the first
    // few for itself.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
    return signals;
}

struct EndingSignalHandlers::Previous {
    int signal;
    struct sigaction action;
};

EndingSignalHandlers::EndingSignalHandlers(Handler handler) {
    const std::vector<int> signals = endingSignals();
    struct sigaction caught {};
    caught.sa_handler = handler;
    // A second signal waits until the handler has dealt with the first.
    sigemptyset(&caught.sa_mask);
    for (const int signal : signals) sigaddset(&caught.sa_mask, signal);
    // Interrupted reads and writes are restarted: a run stops between blocks.
    caught.sa_flags = SA_RESTART;

    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);

    previous_.reserve(signals.size() + 1);
    for (const int signal : signals) {
        Previous& before = previous_.emplace_back(Previous{signal, {}});
        ::sigaction(signal, nullptr, &before.action);
        if (before.action.sa_handler != SIG_IGN) ::sigaction(signal, &caught, nullptr);
    }
    Previous& fileSize = previous_.emplace_back(Previous{SIGXFSZ, {}});
    ::sigaction(SIGXFSZ, &ignored, &fileSize.action);
}

EndingSignalHandlers::~EndingSignalHandlers() {
    for (const Previous& before : previous_) ::sigaction(before.signal, &before.action, nullptr);
}

}  // namespace tarvinel
