#pragma once

#include <functional>

class QWidget;

namespace tarvinel::window {

// Runs action each time watched's palette changes (the desktop's light or
// dark scheme, changed while the window is open), once the new palette is
// in force. For what colours itself by hand and would otherwise keep the
// colours of the palette it was given first.
void whenPaletteChanges(QWidget* watched, std::function<void()> action);

}  // namespace tarvinel::window
