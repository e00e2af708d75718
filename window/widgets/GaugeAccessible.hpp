#pragma once

#include <QAccessibleWidget>

namespace tarvinel::window {

class GaugeWidget;

// The gauge as assistive technologies see it: a progress bar whose value,
// minimum (0) and maximum (MaxValue) can be read; it cannot be set.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(GaugeWidget* gauge);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    const GaugeWidget* gauge() const;
};

// Makes Qt's accessibility use GaugeAccessible for every GaugeWidget.
void installGaugeAccessibility();

}  // namespace tarvinel::window
