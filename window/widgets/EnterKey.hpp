#pragma once

class QAbstractButton;

namespace tarvinel::window {

// Enter (either key) on the focused button presses it, as Space does. Qt
// gives Enter to push buttons only in dialogs, and the window is none.
void pressOnEnter(QAbstractButton* button);

}  // namespace tarvinel::window
