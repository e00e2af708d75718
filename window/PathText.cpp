/*
 * Converts between Qt text and file-system byte paths through QFile's name encoding, and turns
 * envelope bytes into text.
 */
#include "PathText.hpp"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

namespace tarvinel::window {

std::string toPath(const QString& text) {
    const QByteArray bytes = QFile::encodeName(text);
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QString fromPath(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

QString fromEnvelopeText(std::string_view bytes) {
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Stateless: one call decodes the whole buffer, and hasError then tells whether any sequence
    // in it was invalid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (!utf8.hasError()) return text;
    // Latin-1 maps each byte to the character of the same value, so every byte 0 to 255 survives
    // as one character.
    return QString::fromLatin1(raw);
}

}  // namespace tarvinel::window
