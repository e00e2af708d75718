// Ctrl-C, SIGTERM and SIGHUP end a run the clean way: the codec sees a
// cancellation at its next block and removes its temporary output, so an
// interrupted run leaves nothing behind. Afterwards the signal is raised
// again with its default action, so that the caller (a shell, a script)
// sees the process ended by it. A second signal ends the process at once.
#pragma once

namespace tarvinel::cli {

class InterruptSignals {
public:
    // Catches the three signals; one ignored at start (nohup) stays ignored.
    InterruptSignals();
    // Gives the signals back their dispositions from before.
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    // True once one of the signals has arrived. Safe from any thread.
    static bool caught() noexcept;
    // Ends the process by the caught signal; returns when none was caught.
    void raiseCaught();
};

}  // namespace tarvinel::cli
