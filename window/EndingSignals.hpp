#pragma once

namespace tarvinel::window {

// Ctrl-C in the terminal that started the window, SIGTERM (a logout, a
// `kill`), SIGHUP and every other signal that ends a process (the codec's
// endingSignals()) end it as they always do, but first remove the
// temporary output of a run under way, so that no half-written file is
// left in the user's folder; whichever thread takes the signal, also while
// the run is creating its temporary. A signal ignored at start stays
// ignored. A write past the file-size limit fails and is reported, as a
// full disk is, rather than ending the process.
void removeUnfinishedOutputsOnEndingSignals();

}  // namespace tarvinel::window
