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
        default: return "I/O error " + std::to_string(code);
    }
}

EInOutError::EInOutError(int code, std::string path)
    : std::runtime_error(messageFor(code)), code_(code), path_(std::move(path)) {}

EConvertError::EConvertError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' is not a valid integer value") {}

ERangeError::ERangeError() : std::runtime_error("Value must be between 1 and 2147483647") {}

namespace {

std::string withLinePrefix(const std::string& message, std::int64_t line) {
    if (line <= 0) return message;
    return "Line " + std::to_string(line) + ": " + message;
}

}  // namespace

EDataError::EDataError(const std::string& message, std::int64_t line)
    : std::runtime_error(withLinePrefix(message, line)), line_(line) {}

ECancelled::ECancelled() : std::runtime_error("Cancelled") {}

}  // namespace tarvinel
