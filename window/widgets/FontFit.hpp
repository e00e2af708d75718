#pragma once

#include <QFont>
#include <QList>
#include <QString>

class QWidget;

namespace tarvinel::window {

// A text and the width in pixels that its control leaves for it; the '&'
// of an Alt-letter takes no room.
struct TextRoom {
    QString text;
    int width;
};

// The window's geometry is fixed in pixels, so its font must be chosen to
// suit: the largest pixel size from largest down to smallest at which every
// text fits its room in font's family. smallest when none does.
int fittingPixelSize(const QFont& font, const QList<TextRoom>& rooms, int largest, int smallest);

// What a push button's frame takes from its width, around its text.
inline constexpr int kButtonTextPadding = 10;

// The texts of window's labels, push buttons, group box titles and combo box
// items, each with the width its control leaves for it.
QList<TextRoom> textRoomsIn(const QWidget* window);

}  // namespace tarvinel::window
