#pragma once

#include <QStringList>

namespace tarvinel::window {

// The command line as the window reads it: the program first, then every
// argument as given. Taken before QApplication exists, and QApplication is
// then shown only the program's name: Qt would otherwise take an argument
// such as "-reverse" or "-style x.trv" as one of its own options, and a file
// of that name would never reach the window.
QStringList windowArguments(int argc, const char* const* argv);

}  // namespace tarvinel::window
