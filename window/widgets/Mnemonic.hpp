#pragma once

#include <QString>

namespace tarvinel::window {

// A control's text as it is read out: without the '&' that marks its
// Alt-letter ("&Buscar" is "Buscar"; "&&" is one '&').
QString withoutMnemonic(const QString& text);

}  // namespace tarvinel::window
