// The signals that end a process (Ctrl-C, SIGTERM, SIGHUP and the rest of
// the codec's endingSignals()) end a run the clean way: the codec sees a
// cancellation at its next block and removes its temporary output, so an
// interrupted run leaves nothing behind. Afterwards the signal is raised
// again with its default action, so that the caller (a shell, a script)
// sees the process ended by it. A second signal ends the process at once,
// having removed the temporary output all the same; so does SIGPIPE: the
// reader it tells of is gone, and a pipeline (`| head`) expects the
// process to end quietly, as it would had nothing caught the signal.
//
// A signal that comes once the output is in place (the run past its point
// of no return) cancels nothing: the run finishes, says so, and its exit
// status is the run's own. Dying by the signal then would tell a script
// that the old file survived when it was replaced.
#pragma once

#include <iosfwd>
#include <optional>

#include "tarvinel/codec.hpp"

namespace tarvinel::cli {

class InterruptSignals {
public:
    // Catches the signals; one ignored at start (nohup) stays ignored.
    InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    // True once one of the signals has arrived. Safe from any thread.
    static bool caught() noexcept;
    // The run ended cancelled, with its output left as it was.
    static void noteCancelled() noexcept;
    // The end of the process: ends it by the caught signal when the run was
    // cancelled; otherwise notes on `err` that a signal came too late and
    // returns `status`.
    int finish(int status, std::ostream& err);

private:
    // Made once the state of an earlier run in this process is cleared.
    std::optional<EndingSignalHandlers> handlers_;
};

}  // namespace tarvinel::cli
