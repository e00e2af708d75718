#include "ButtonTabBar.hpp"

#include "Accessibility.hpp"

#include <QPainter>

namespace tarvinel::window {

namespace {
// Room left between neighbouring buttons, as button-style tabs have.
constexpr int kGap = 3;
// The focus mark sits this far inside the selected button's edge.
constexpr int kFocusInset = 3;
constexpr qreal kCornerRadius = 2.0;
}  // namespace

ButtonTabBar::ButtonTabBar(int tabWidth, int tabHeight, QWidget* parent)
    : QTabBar(parent), tabWidth_(tabWidth), tabHeight_(tabHeight) {
    installAccessibility();
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
}

QSize ButtonTabBar::tabSizeHint(int) const { return {tabWidth_, tabHeight_}; }

QSize ButtonTabBar::minimumTabSizeHint(int index) const { return tabSizeHint(index); }

// Drawn from the palette's roles rather than by the style: a style's pressed
// button may differ from a raised one by a shade that a dark palette makes
// invisible, while the palette's highlight is made to stand out in any
// scheme. The selected tab is a highlighted button, the others plain ones,
// and the focus is a line in the highlighted text's colour inside the
// selected button. Every colour is read when painting, so a palette changed
// while the window is open is followed at once.
void ButtonTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    for (int index = 0; index < count(); ++index) {
        const bool selected = index == currentIndex();
        const QRectF button = QRectF(tabRect(index).adjusted(0, 0, -kGap, 0)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(colours.color(selected ? QPalette::Highlight : QPalette::Mid));
        painter.setBrush(colours.color(selected ? QPalette::Highlight : QPalette::Button));
        painter.drawRoundedRect(button, kCornerRadius, kCornerRadius);
        painter.setPen(colours.color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
        painter.drawText(button, Qt::AlignCenter | Qt::TextShowMnemonic, tabText(index));
        if (selected && hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(button.adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset),
                                    kCornerRadius, kCornerRadius);
        }
    }
}

}  // namespace tarvinel::window
