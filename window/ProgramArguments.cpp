/*
 * Decodes each argv entry with the file-system encoding, program first, so that every name reaches
 * the window as given.
 */
#include "ProgramArguments.hpp"

#include <QFile>

namespace tarvinel::window {

QStringList windowArguments(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

}  // namespace tarvinel::window
