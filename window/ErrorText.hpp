#pragma once

#include <QString>

#include <exception>

namespace tarvinel::window {

// The one place that turns an error into the text the window shows for it.
// The file layer's classic messages ("File not found", "I/O error 32", the
// conversion error) are shown exactly as they are; the faults of a text
// (no envelope, what the strict decoder found, a checksum that fails) are told in Spanish and name
// file: the text concerned, as the input box names it, unless the error
// names a file of its own. So is a kernel path the environment forces and
// this processor cannot run.
QString errorText(const std::exception& error, const QString& file = {});

}  // namespace tarvinel::window
