#pragma once

namespace tarvinel::window {

// Makes Qt's accessibility see the window's widgets as a screen reader
// needs them: GaugeAccessible for every GaugeWidget, TabBarAccessible for
// every tab bar, ComboBoxAccessible for every combo box. Once per
// process; any widget may call it.
void installAccessibility();

}  // namespace tarvinel::window
