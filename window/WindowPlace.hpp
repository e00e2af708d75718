#pragma once

#include <QPoint>

namespace tarvinel::window {

// Where the window opens: where it was when it was last closed, kept in the
// user's settings, as long as that place is still on a screen (a monitor
// unplugged since must not leave it out of sight); else designed.
QPoint windowPlace(QPoint designed);

// Remembers place, the window's top-left corner (frame included).
void rememberWindowPlace(QPoint place);

}  // namespace tarvinel::window
