#include "EnvelopeFiles.hpp"

#include <QFile>

#include "test_files.hpp"

namespace tarvinel::window::test {

std::string header12(std::string_view name, std::int64_t byteCount)
{
    return "*** INICIO *** " + std::string(name) + " *** " + std::to_string(byteCount) + " Bytes *** ";
}

std::string header20(std::string_view name, std::int64_t byteCount, int width)
{
    return header12(name, byteCount) + std::to_string(width) + " De Ancho ***";
}

std::string footer(std::string_view name, std::string_view method)
{
    return "*** FINAL *** " + std::string(name) + " *** Codificado en " + std::string(method) + " ***";
}

void writeBytes(const QString& path, std::string_view bytes)
{
    tarvinel::test::writeFile(QFile::encodeName(path).toStdString(), std::string(bytes));
}

std::string readBytes(const QString& path) { return tarvinel::test::readFile(QFile::encodeName(path).toStdString()); }

}  // namespace tarvinel::window::test
