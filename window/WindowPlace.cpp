/*
 * Stores the window's corner under one settings key and reads it back, falling back to the
 * designed corner when nothing convertible is stored or the point lies on no screen.
 */
#include "WindowPlace.hpp"

#include "UserSettings.hpp"

#include <QGuiApplication>
#include <QScreen>

namespace tarvinel::window {

namespace {
const QString kPlaceKey = QStringLiteral("window/place");
}  // namespace

QPoint windowPlace(QPoint designed) {
    const QVariant remembered = userSettings().value(kPlaceKey);
    // An absent key yields an invalid QVariant, which cannot convert, so a first start opens at
    // designed.
    if (!remembered.canConvert<QPoint>()) return designed;
    const QPoint place = remembered.toPoint();
    return QGuiApplication::screenAt(place) != nullptr ? place : designed;
}

void rememberWindowPlace(QPoint place) { userSettings().setValue(kPlaceKey, place); }

}  // namespace tarvinel::window
