#include "EnvelopeFiles.hpp"

#include <QFile>

#include <gtest/gtest.h>

#include <random>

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

std::string crlfLines(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void writeBytes(const QString& path, std::string_view bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

std::string readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll().toStdString();
}

std::string randomBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(generator));
    return bytes;
}

}  // namespace tarvinel::window::test
