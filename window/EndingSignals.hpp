#pragma once

namespace tarvinel::window {

// Ctrl-C in the terminal that started the window, SIGTERM (a logout, a
// `kill`) and SIGHUP end the process as they always do, but first remove
// the temporary output of a run under way, so that no half-written file
// is left in the user's folder. A signal ignored at start stays ignored.
void removeUnfinishedOutputsOnEndingSignals();

}  // namespace tarvinel::window
