#pragma once

class QCoreApplication;
class QTranslator;

namespace tarvinel::window {

// Installs Qt's own Spanish texts (file dialogs, the buttons of message
// boxes) into application, whatever the user's locale, with our own Spanish
// for the few the catalogue lacks, and makes Spanish the default locale
// (dates, file types): the window is Spanish, and a dialog half in another
// language would be hard to follow. Returns Qt's catalogue (owned by
// application; deleting it removes our own texts too), or nullptr when the
// system has no Spanish catalogue for Qt.
QTranslator* installSpanishQtTexts(QCoreApplication& application);

}  // namespace tarvinel::window
