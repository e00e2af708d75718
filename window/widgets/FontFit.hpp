#pragma once

#include <QFont>
#include <QList>
#include <QString>

namespace tarvinel::window {

// A text and the width in pixels that its control leaves for it.
struct TextRoom {
    QString text;
    int width;
};

// The window's geometry is fixed in pixels, so its font must be chosen to
// suit: the largest pixel size from largest down to smallest at which every
// text fits its room in font's family. smallest when none does.
int fittingPixelSize(const QFont& font, const QList<TextRoom>& rooms, int largest, int smallest);

}  // namespace tarvinel::window
