/*
 * Words the codec's errors for the command line's messages. A system error number wins over the
 * error code. A few codes get wording that names the option to give, the kind of file, or the size
 * limit. Every other code falls to the codec's English message.
 */
#include "failure_reasons.hpp"

#include <cstring>

namespace tarvinel::cli {

namespace {

std::string kindWords(FileKind kind) {
    switch (kind) {
        case FileKind::CharacterDevice: return "is a character device";
        case FileKind::BlockDevice: return "is a block device";
        case FileKind::Fifo: return "is a FIFO";
        case FileKind::Socket: break;
    }
    return "is a socket";
}

// "2,147,483,648 bytes: the format holds at most 2,147,483,647 bytes"; the
// length of a pipe is known only to be more.
std::string tooLarge(const ErrorFields& fields) {
    const std::string most = groupedNumber(fields.expected);
    // A got of zero or less means the length is unknown, as for a pipe: expected 2147483647 and
    // got 0 give "more than 2,147,483,647 bytes: ...".
    const std::string size = fields.got > 0 ? groupedNumber(fields.got) : "more than " + most;
    return size + " bytes: the format holds at most " + most + " bytes";
}

}  // namespace

std::string groupedNumber(std::int64_t value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string text = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit with a multiple of three digits left, itself included:
        // for 1234567 that is before the 2 (6 left) and the 5 (3 left).
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

std::string failureReason(const Error& error) {
    if (error.systemError() != 0) return std::strerror(error.systemError());
    switch (error.code()) {
        case ErrorCode::NoKnownMethod: return "the text names no known method; choose one with -m";
        case ErrorCode::NoHeaderWidth: return "the header holds no width from 1 to 5; give one with -w";
        case ErrorCode::AccessDenied:
            if (error.fields().fileKind) return kindWords(*error.fields().fileKind);
            // Without a file kind here, or with expected not above zero below, the code falls to
            // the codec's message.
            break;
        case ErrorCode::FileTooLarge:
            if (error.fields().expected > 0) return tooLarge(error.fields());
            break;
        default: break;
    }
    return englishMessage(error.code(), error.fields());
}

std::string damageReason(const Error& error) { return englishMessage(error.code(), error.fields()); }

}  // namespace tarvinel::cli
