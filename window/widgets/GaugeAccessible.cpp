#include "GaugeAccessible.hpp"

#include "GaugeWidget.hpp"

namespace tarvinel::window {

namespace {

QAccessibleInterface* gaugeFactory(const QString&, QObject* object) {
    if (auto* gauge = qobject_cast<GaugeWidget*>(object)) return new GaugeAccessible(gauge);
    return nullptr;
}

}  // namespace

GaugeAccessible::GaugeAccessible(GaugeWidget* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

void* GaugeAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Screen readers read a progress bar's value as its text.
QString GaugeAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return QStringLiteral("%1 %").arg(gauge()->percent());
    return QAccessibleWidget::text(t);
}

QVariant GaugeAccessible::currentValue() const { return gauge()->progress(); }

QVariant GaugeAccessible::maximumValue() const { return gauge()->maxValue(); }

QVariant GaugeAccessible::minimumValue() const { return 0; }

QVariant GaugeAccessible::minimumStepSize() const { return 1; }

const GaugeWidget* GaugeAccessible::gauge() const { return static_cast<const GaugeWidget*>(widget()); }

void installGaugeAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(gaugeFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace tarvinel::window
