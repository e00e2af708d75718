#pragma once

#include <QSettings>

namespace tarvinel::window {

// The user's own settings of the window, kept across restarts.
inline QSettings userSettings() { return QSettings(QStringLiteral("Tarvinel"), QStringLiteral("Tarvinel")); }

}  // namespace tarvinel::window
