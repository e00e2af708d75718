/*
 * Draws the gauge from the GaugeModel it owns. Every change goes through changeModel, which
 * compares percent and filled width before and after, to decide on a repaint and, when the percent
 * changed, a description-changed accessibility event.
 */
#include "GaugeWidget.hpp"

#include "Accessibility.hpp"

#include <QAccessible>
#include <QPainter>

namespace tarvinel::window {

GaugeWidget::GaugeWidget(QWidget* parent) : QWidget(parent) {
    installAccessibility();
    setFocusPolicy(Qt::NoFocus);
    // paintEvent fills every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

template <typename Change>
void GaugeWidget::changeModel(Change change) {
    const int percentBefore = model_.percent();
    const int filledBefore = filledWidth();
    change(model_);
    if (model_.percent() != percentBefore || filledWidth() != filledBefore) update();
    if (model_.percent() != percentBefore) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void GaugeWidget::setMaxValue(std::int32_t value) {
    changeModel([value](GaugeModel& model) { model.setMaxValue(value); });
}

void GaugeWidget::setProgress(std::int64_t value) {
    changeModel([value](GaugeModel& model) { model.setProgress(value); });
}

void GaugeWidget::addProgress(std::int64_t delta) {
    changeModel([delta](GaugeModel& model) { model.addProgress(delta); });
}

int GaugeWidget::filledWidth() const noexcept {
    // A maximum of 0 gives an empty bar instead of a division by zero.
    if (model_.maxValue() <= 0) return 0;
    // The product is taken in 64 bits before dividing: width 200, progress 3 and maximum 12 give
    // 200*3/12 = 50 pixels.
    return static_cast<int>(std::int64_t{width()} * model_.progress() / model_.maxValue());
}

void GaugeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.fillRect(0, 0, filledWidth(), height(), Qt::blue);
}

}  // namespace tarvinel::window
