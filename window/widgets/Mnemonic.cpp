/*
 * Strips Alt-letter marks: each '&' is dropped and the character after it kept, so a trailing '&'
 * stays.
 */
#include "Mnemonic.hpp"

namespace tarvinel::window {

QString withoutMnemonic(const QString& text) {
    QString read;
    read.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size()) ++i;
        read.append(text.at(i));
    }
    return read;
}

}  // namespace tarvinel::window
