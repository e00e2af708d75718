#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tarvinel::window {

// A local file dragged anywhere onto window is taken by take (the first,
// when several are dropped), unless refused() says the window takes none
// now. The boxes that take text in window would insert a dropped file's
// address; they leave every drop to the window instead.
void takeDroppedFiles(QWidget* window, std::function<bool()> refused, std::function<void(const QString&)> take);

}  // namespace tarvinel::window
