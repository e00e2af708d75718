/*
 * Presents a GaugeWidget to assistive technologies as a progress bar, answering value and
 * description with its percent and leaving every other text to the base class.
 */
#include "GaugeAccessible.hpp"

#include "GaugeWidget.hpp"

namespace tarvinel::window {

GaugeAccessible::GaugeAccessible(GaugeWidget* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

QString GaugeAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value || t == QAccessible::Description) return QStringLiteral("%1 %").arg(gauge()->percent());
    return QAccessibleWidget::text(t);
}

const GaugeWidget* GaugeAccessible::gauge() const { return static_cast<const GaugeWidget*>(widget()); }

}  // namespace tarvinel::window
