#include <string>

#include "tarvinel/codec.hpp"

namespace tarvinel {

std::string EInOutError::messageFor(int code) {
    switch (code) {
        case 2: return "File not found";
        case 3: return "Invalid filename";
        case 4: return "Too many open files";
        case 5: return "File access denied";
        case 100: return "Read beyond end of file";
        case 101: return "Disk full";
        case 106: return "Invalid numeric input";
        default: return std::string("I/O error ").append(std::to_string(code));
    }
}

EInOutError::EInOutError(int code, std::string path)
    : std::runtime_error(messageFor(code)), code_(code), path_(std::move(path)) {}

namespace {

// Built by appending: gcc 12 at -O3 reports a false -Wrestrict for
// "literal" + std::string.
std::string quotedNotAnInteger(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 32);
    message.append(1, '\'').append(text).append("' is not a valid integer value");
    return message;
}

}  // namespace

EConvertError::EConvertError(std::string_view text) : std::runtime_error(quotedNotAnInteger(text)) {}

ERangeError::ERangeError() : std::runtime_error("Value must be between 1 and 2147483647") {}

namespace {

std::string withLinePrefix(const std::string& message, std::int64_t line) {
    if (line <= 0) return message;
    return std::string("Line ").append(std::to_string(line)).append(": ").append(message);
}

}  // namespace

EDataError::EDataError(const std::string& message, std::int64_t line)
    : std::runtime_error(withLinePrefix(message, line)), line_(line) {}

ECancelled::ECancelled() : std::runtime_error("Cancelled") {}

}  // namespace tarvinel
