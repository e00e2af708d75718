#pragma once

#include <string>

namespace tarvinel::window {

// Whether path is a Tarvinel text by its look: a regular file with a line
// starting "*** INICIO ***" near its start, as a text saved from a message
// is, whatever its name. Reads only the first few kilobytes; never opens
// anything but a regular file; false when it cannot be read.
bool looksLikeTarvinelText(const std::string& path);

}  // namespace tarvinel::window
