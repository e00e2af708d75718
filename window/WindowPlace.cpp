#include "WindowPlace.hpp"

#include "UserSettings.hpp"

#include <QGuiApplication>
#include <QScreen>

namespace tarvinel::window {

namespace {
const QString kKey = QStringLiteral("window/place");
}  // namespace

QPoint windowPlace(QPoint designed) {
    const QVariant remembered = userSettings().value(kKey);
    if (!remembered.canConvert<QPoint>()) return designed;
    const QPoint place = remembered.toPoint();
    return QGuiApplication::screenAt(place) != nullptr ? place : designed;
}

void rememberWindowPlace(QPoint place) { userSettings().setValue(kKey, place); }

}  // namespace tarvinel::window
