#pragma once

class QCoreApplication;
class QTranslator;

namespace tarvinel::window {

// Installs Qt's own Spanish texts (file dialogs, the buttons of message
// boxes) into application, whatever the user's locale: the window is
// Spanish, and a dialog half in another language would be hard to follow.
// Returns the installed translator (owned by application), or nullptr when
// the system has no Spanish catalogue for Qt.
QTranslator* installSpanishQtTexts(QCoreApplication& application);

}  // namespace tarvinel::window
