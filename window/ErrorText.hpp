#pragma once

#include <QString>

#include <exception>

namespace tarvinel::window {

// The one place that turns an error into the text the window shows for it.
QString errorText(const std::exception& error);

}  // namespace tarvinel::window
