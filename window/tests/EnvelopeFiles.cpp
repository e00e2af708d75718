/*
 * Adapts the shared test file helpers to Qt paths by turning each QString into the file system's
 * byte encoding with QFile::encodeName.
 */
#include "EnvelopeFiles.hpp"

#include <QFile>

#include "test_files.hpp"

namespace tarvinel::window::test {

void writeBytes(const QString& path, std::string_view bytes) {
    tarvinel::test::writeFile(QFile::encodeName(path).toStdString(), std::string(bytes));
}

std::string readBytes(const QString& path) { return tarvinel::test::readFile(QFile::encodeName(path).toStdString()); }

}  // namespace tarvinel::window::test
