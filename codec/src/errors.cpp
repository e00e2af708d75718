/*
 * Builds the messages of the library's exception types. Each constructor turns its code and
 * context into the std::runtime_error text and keeps the code, path, system error or line
 * alongside it. I/O codes without a fixed message become "I/O error" followed by the number. Data
 * errors get a "Line N: " prefix when a line is known. Special-file and kernel-path errors compose
 * their text from the file kind or the requested name.
 */
#include <string>

#include "tarvinel/codec.hpp"

namespace tarvinel {

Error::Error(ErrorCode code, const std::string& message, std::string path, int systemError)
    : std::runtime_error(message), code_(code), path_(std::move(path)), systemError_(systemError) {}

std::string EInOutError::messageFor(ErrorCode code) {
    switch (code) {
        case ErrorCode::FileNotFound: return "File not found";
        case ErrorCode::InvalidFilename: return "Invalid filename";
        case ErrorCode::TooManyOpenFiles: return "Too many open files";
        case ErrorCode::AccessDenied: return "File access denied";
        case ErrorCode::ReadBeyondEnd: return "Read beyond end of file";
        case ErrorCode::DiskFull: return "Disk full";
        case ErrorCode::InvalidNumericInput: return "Invalid numeric input";
        default:
            // A code outside the list shows its number, e.g. "I/O error 5" for a code whose value
            // is 5.
            return std::string("I/O error ").append(std::to_string(static_cast<std::int32_t>(code)));
    }
}

EInOutError::EInOutError(ErrorCode code, std::string path, int systemError)
    : Error(code, messageFor(code), std::move(path), systemError) {}

EInOutError::EInOutError(ErrorCode code, const std::string& message, std::string path, int systemError)
    : Error(code, message, std::move(path), systemError) {}

namespace {

std::string kindName(FileKind kind) {
    switch (kind) {
        case FileKind::Fifo: return "a FIFO";
        case FileKind::Socket: return "a socket";
        case FileKind::CharacterDevice: return "a character device";
        case FileKind::BlockDevice: return "a block device";
    }
    // Reached for any kind the switch does not name, so every FileKind still gets a message.
    return "a special file";
}

std::string specialOutputMessage(ErrorCode code, FileKind kind) {
    std::string message = kindName(kind);
    switch (code) {
        case ErrorCode::OthersSpecialFile: return message.append(" that belongs to another user; not written");
        case ErrorCode::SpecialFileNotNamed:
            return message.append(", not a regular file; not written (name it as the output to write into it)");
        case ErrorCode::NoReader: return message.append(" that nobody reads; not written");
        // Each case appends its ending to the kind name, e.g. "a FIFO that nobody reads; not
        // written".
        default: return message.append(", not a regular file; not written");
    }
}

// Built by appending: gcc 12 at -O3 reports a false -Wrestrict for
// "literal" + std::string.
std::string quotedNotAnInteger(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 32);
    message.append(1, '\'').append(text).append("' is not a valid integer value");
    return message;
}

std::string withLinePrefix(const std::string& message, std::int64_t line) {
    if (line <= 0) return message;
    return std::string("Line ").append(std::to_string(line)).append(": ").append(message);
}

}  // namespace

EConvertError::EConvertError(std::string_view text)
    : Error(ErrorCode::NotAnInteger, quotedNotAnInteger(text)) {}

ERangeError::ERangeError()
    : Error(ErrorCode::OutOfRange, "Value must be between 1 and 2147483647") {}

EDataError::EDataError(const std::string& message, std::int64_t line)
    : EDataError(ErrorCode::DamagedText, message, line) {}

// line_ keeps the bare number beside the prefixed message.
EDataError::EDataError(ErrorCode code, const std::string& message, std::int64_t line)
    : Error(code, withLinePrefix(message, line)), line_(line) {}

EChecksumMismatch::EChecksumMismatch()
    : EDataError(ErrorCode::ChecksumMismatch, "checksum mismatch: the text was altered") {}

ESpecialOutput::ESpecialOutput(ErrorCode code, FileKind kind, std::string path)
    : EInOutError(code, specialOutputMessage(code, kind), std::move(path), 0), kind_(kind) {}

ECancelled::ECancelled() : Error(ErrorCode::Cancelled, "Cancelled") {}

namespace {

std::string kernelPathMessage(ErrorCode code, const std::string& requested) {
    std::string message = "TARVINEL_KERNELS=";
    message.append(requested);
    // Any other code is reported as a path this processor cannot run.
    if (code == ErrorCode::UnknownKernelPath) return message.append(": no such kernel path (scalar, avx2 or avx512)");
    return message.append(": this processor cannot run that kernel path");
}

}  // namespace

// The base is built first, so requested is read into the message before it is moved into
// requested_.
EKernelPath::EKernelPath(ErrorCode code, std::string requested)
    : Error(code, kernelPathMessage(code, requested)), requested_(std::move(requested)) {}

}  // namespace tarvinel
