/*
 * Picks a font size for a window laid out in fixed pixels. textRoomsIn gathers each text with the
 * width its control leaves for it. fittingPixelSize then tries sizes one pixel at a time from
 * largest downward, measuring every text without its Alt-letter mark.
 */
#include "FontFit.hpp"

#include "Mnemonic.hpp"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace tarvinel::window {

namespace {

bool everyTextFits(const QFont& font, const QList<TextRoom>& rooms) {
    const QFontMetrics metrics(font);
    for (const TextRoom& room : rooms) {
        if (metrics.horizontalAdvance(withoutMnemonic(room.text)) > room.width) return false;
    }
    return true;
}

// What the other controls take from their width, around their texts.
constexpr int kComboArrow = 26;
constexpr int kGroupTitlePadding = 16;

}  // namespace

int fittingPixelSize(const QFont& font, const QList<TextRoom>& rooms, int largest, int smallest) {
    QFont candidate = font;
    // The loop stops above smallest, so smallest is never measured: it is returned untested when
    // no larger size fits, and at once when largest is not above it.
    for (int size = largest; size > smallest; --size) {
        candidate.setPixelSize(size);
        if (everyTextFits(candidate, rooms)) return size;
    }
    return smallest;
}

QList<TextRoom> textRoomsIn(const QWidget* window) {
    QList<TextRoom> rooms;
    // Labels keep their whole width, with no padding taken off.
    for (const QLabel* label : window->findChildren<QLabel*>()) rooms.append({label->text(), label->width()});
    for (const QPushButton* button : window->findChildren<QPushButton*>())
        rooms.append({button->text(), button->width() - kButtonTextPadding});
    for (const QGroupBox* group : window->findChildren<QGroupBox*>())
        rooms.append({group->title(), group->width() - kGroupTitlePadding});
    for (const QComboBox* box : window->findChildren<QComboBox*>()) {
        // Every item of a combo box must fit, as any one of them may be the one shown.
        for (int i = 0; i < box->count(); ++i) rooms.append({box->itemText(i), box->width() - kComboArrow});
    }
    return rooms;
}

}  // namespace tarvinel::window
