#include "InputKind.hpp"

#include <sys/stat.h>

namespace tarvinel::window {

InputKind inputKindOf(const std::string& path)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return InputKind::Missing;
    return S_ISREG(status.st_mode) ? InputKind::Regular : InputKind::Special;
}

std::string specialInputMessage(std::string_view path)
{
    return "«" + std::string(path) +
           "» no es un archivo normal (es una tubería, un dispositivo o un socket): "
           "Tarvinel solo lee archivos normales";
}

NotARegularFile::NotARegularFile(std::string path)
    : std::runtime_error("not a regular file: " + path), path_(std::move(path))
{
}

std::unique_ptr<OpenedInput> openRegularInput(const std::string& path)
{
    // Looked at first only for the message: the codec would refuse a device
    // as a denied access, while the user is told what the name stands for.
    if (inputKindOf(path) == InputKind::Special)
        throw NotARegularFile(path);
    auto input = std::make_unique<OpenedInput>(path);
    if (!input->isRegular())
        throw NotARegularFile(path);
    return input;
}

}  // namespace tarvinel::window
