/*
 * Registers one accessibility factory that hands Qt its own interfaces for gauges, tab bars and
 * combo boxes. installAccessibility installs the factory at most once per process, however many
 * widgets call it.
 */
#include "Accessibility.hpp"

#include "ComboBoxAccessible.hpp"
#include "GaugeAccessible.hpp"
#include "GaugeWidget.hpp"
#include "TabBarAccessible.hpp"

#include <QAccessible>
#include <QComboBox>
#include <QTabBar>

namespace tarvinel::window {

namespace {

// The checks run in order (GaugeWidget, then any QTabBar, then any QComboBox), and nullptr leaves
// every other object to Qt's default interfaces.
QAccessibleInterface* windowWidgetsFactory(const QString&, QObject* object) {
    if (auto* gauge = qobject_cast<GaugeWidget*>(object)) return new GaugeAccessible(gauge);
    if (auto* bar = qobject_cast<QTabBar*>(object)) return new TabBarAccessible(bar);
    if (auto* box = qobject_cast<QComboBox*>(object)) return new ComboBoxAccessible(box);
    return nullptr;
}

}  // namespace

void installAccessibility() {
    // The function-local static's initializer runs on the first call only, so repeated calls never
    // install the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(windowWidgetsFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace tarvinel::window
