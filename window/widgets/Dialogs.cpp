/*
 * Completes an error message with a full stop; an empty message stays empty.
 */
#include "Dialogs.hpp"

namespace tarvinel::window {

QString errorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + QLatin1Char('.');
    return message;
}

}  // namespace tarvinel::window
