/*
 * Draws a QTabBar as a row of push buttons, each tab the fixed size given to the constructor.
 * paintEvent draws every tab with the style's push-button control, and the current tab is drawn
 * pressed.
 */
#include "ButtonTabBar.hpp"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace tarvinel::window {

namespace {
// Room left between neighbouring buttons, as button-style tabs have.
constexpr int kGap = 3;
}  // namespace

ButtonTabBar::ButtonTabBar(int tabWidth, int tabHeight, QWidget* parent)
    : QTabBar(parent), tabWidth_(tabWidth), tabHeight_(tabHeight)
{
    // No base line, no stretching, no scroll arrows and no elided text, so every tab keeps the
    // given size and its full text.
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
}

QSize ButtonTabBar::tabSizeHint(int) const { return {tabWidth_, tabHeight_}; }

// A minimum equal to the hint keeps Qt from shrinking any tab.
QSize ButtonTabBar::minimumTabSizeHint(int index) const { return tabSizeHint(index); }

void ButtonTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    for (int index = 0; index < count(); ++index) {
        QStyleOptionButton button;
        button.initFrom(this);
        // The right edge is pulled in by kGap: a tab 80 pixels wide draws a 77-pixel button,
        // leaving 3 pixels before the next.
        button.rect = tabRect(index).adjusted(0, 0, -kGap, 0);
        button.text = tabText(index);
        // The hover and focus states copied by initFrom are cleared, so only the current tab shows
        // focus, and only while the bar has it.
        button.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        button.state |= QStyle::State_Raised;
        if (index == currentIndex()) {
            button.state |= QStyle::State_On | QStyle::State_Sunken;
            if (hasFocus())
                button.state |= QStyle::State_HasFocus;
        }
        painter.drawControl(QStyle::CE_PushButton, button);
    }
}

}  // namespace tarvinel::window
