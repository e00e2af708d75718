#pragma once

#include <QAccessibleWidget>

namespace tarvinel::window {

class GaugeWidget;

// The gauge as assistive technologies see it: a progress bar whose percent
// is read as its value text and its description ("45 %"), the description
// announced as it changes. It has no value interface: Linux's accessibility
// bridge offers Increase and Decrease on everything that has one, and a
// gauge cannot be set.
class GaugeAccessible : public QAccessibleWidget {
public:
    explicit GaugeAccessible(GaugeWidget* gauge);

    QString text(QAccessible::Text t) const override;

private:
    const GaugeWidget* gauge() const;
};

}  // namespace tarvinel::window
