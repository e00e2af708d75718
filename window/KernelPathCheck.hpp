#pragma once

namespace tarvinel::window {

class Dialogs;

// Whether the window may open: a kernel path that TARVINEL_KERNELS forces
// and this processor cannot run, or one that does not exist, is told in the
// error box (in Spanish, naming it), and the window is not to open, since
// a run on another path would test or measure the wrong thing.
bool forcedKernelPathAccepted(Dialogs& dialogs);

// The exit status of a window that did not open for that reason.
inline constexpr int kExitKernelPathRefused = 2;

}  // namespace tarvinel::window
