#include "FontFit.hpp"

#include <QFontMetrics>

namespace tarvinel::window {

namespace {

bool everyTextFits(const QFont& font, const QList<TextRoom>& rooms)
{
    const QFontMetrics metrics(font);
    for (const TextRoom& room : rooms) {
        if (metrics.horizontalAdvance(room.text) > room.width)
            return false;
    }
    return true;
}

}  // namespace

int fittingPixelSize(const QFont& font, const QList<TextRoom>& rooms, int largest, int smallest)
{
    QFont candidate = font;
    for (int size = largest; size > smallest; --size) {
        candidate.setPixelSize(size);
        if (everyTextFits(candidate, rooms))
            return size;
    }
    return smallest;
}

}  // namespace tarvinel::window
