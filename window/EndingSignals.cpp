#include "EndingSignals.hpp"

#include <tarvinel/codec.hpp>

#include <signal.h>

namespace tarvinel::window {

namespace {

extern "C" void endBySignal(int signal)
{
    removeUnfinishedOutputs();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void removeUnfinishedOutputsOnEndingSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        ::sigaction(signal, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = endBySignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace tarvinel::window
