#include "InputKind.hpp"

#include <tarvinel/spanish_messages.hpp>

#include <sys/stat.h>

namespace tarvinel::window {

namespace {

Error notARegularFile(const std::string& path) { return Error(ErrorCode::NotRegularFile, ErrorFields{}, path); }

}  // namespace

InputKind inputKindOf(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return InputKind::Missing;
    return S_ISREG(status.st_mode) ? InputKind::Regular : InputKind::Special;
}

bool namesAFolder(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string specialInputMessage(std::string_view path) { return messages::notARegularFileMessage(path); }

std::unique_ptr<OpenedInput> openRegularInput(const std::string& path) {
    // Looked at first only for the message: the codec would refuse a device
    // as a denied access, while the user is told what the name stands for.
    if (inputKindOf(path) == InputKind::Special) throw notARegularFile(path);
    auto input = std::make_unique<OpenedInput>(path);
    if (!input->isRegular()) throw notARegularFile(path);
    return input;
}

}  // namespace tarvinel::window
