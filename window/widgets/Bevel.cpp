#include "Bevel.hpp"

#include <QPainter>

namespace tarvinel::window {

Bevel::Bevel(Shape shape, QWidget* parent) : QWidget(parent), shape_(shape) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const int right = width() - 1;
    const int bottom = height() - 1;

    if (shape_ == Shape::RightLine) {
        // Etched: a shadow line with a highlight just right of it.
        painter.setPen(shadow);
        painter.drawLine(right - 1, 0, right - 1, bottom);
        painter.setPen(light);
        painter.drawLine(right, 0, right, bottom);
        return;
    }

    // A lowered box is lit from the bottom right, a raised one from the top left.
    const bool lowered = shape_ == Shape::LoweredBox;
    painter.setPen(lowered ? shadow : light);
    painter.drawLine(0, 0, right, 0);
    painter.drawLine(0, 0, 0, bottom);
    painter.setPen(lowered ? light : shadow);
    painter.drawLine(right, 0, right, bottom);
    painter.drawLine(0, bottom, right, bottom);
}

}  // namespace tarvinel::window
