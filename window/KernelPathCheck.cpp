/*
 * Lets the window open only when the codec reports no problem with a forced kernel path; otherwise
 * the problem is shown first.
 */
#include "KernelPathCheck.hpp"

#include "Dialogs.hpp"
#include "ErrorText.hpp"

#include <tarvinel/codec.hpp>

namespace tarvinel::window {

bool forcedKernelPathAccepted(Dialogs& dialogs) {
    const auto problem = forcedKernelPathProblem();
    if (!problem) return true;
    dialogs.showError(nullptr, errorBoxText(errorText(*problem)));
    return false;
}

}  // namespace tarvinel::window
