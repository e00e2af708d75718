/*
 * Gives each ErrorCode its English words, sorts codes into the File, Run and Text topics, and
 * defines the constructors of the exception types. Most constructors pass a code and ErrorFields
 * to Error, which builds the message through englishMessage: wordsFor picks the words for the
 * code, and withLinePrefix puts "Line N: " in front when the fields carry a line. The EDataError
 * constructors that take a ready message prefix the line themselves. File-layer codes that
 * wordsFor does not list reach EInOutError::messageFor through its default case.
 */
#include <string>

#include "tarvinel/core.hpp"

namespace tarvinel {

namespace {

std::string number(std::int64_t n) { return std::to_string(n); }

// An empty method reads "no method"; any method other than V12 is given the 2.0 name.
std::string methodName(const std::optional<Method>& method) {
    if (!method) return "no method";
    return std::string(*method == Method::V12 ? kMetodo12 : kMetodo20);
}

// Built by appending: gcc 12 at -O3 reports a false -Wrestrict for
// "literal" + std::string.
std::string quotedNotAnInteger(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 32);
    message.append(1, '\'').append(text).append("' is not a valid integer value");
    return message;
}

// An empty kind and any kind outside the switch are both called "a special file".
std::string kindName(const std::optional<FileKind>& kind) {
    if (!kind) return "a special file";
    switch (*kind) {
        case FileKind::Fifo: return "a FIFO";
        case FileKind::Socket: return "a socket";
        case FileKind::CharacterDevice: return "a character device";
        case FileKind::BlockDevice: return "a block device";
    }
    return "a special file";
}

// Codes without their own case, NeverAnOutput among them, get the plain "not a regular file; not
// written" wording.
std::string specialOutputWords(ErrorCode code, const std::optional<FileKind>& kind) {
    std::string message = kindName(kind);
    switch (code) {
        case ErrorCode::OthersSpecialFile: return message.append(" that belongs to another user; not written");
        case ErrorCode::SpecialFileNotNamed:
            return message.append(", not a regular file; not written (name it as the output to write into it)");
        case ErrorCode::NoReader: return message.append(" that nobody reads; not written");
        default: return message.append(", not a regular file; not written");
    }
}

// The requested value is shown as written after the variable name. Every code other than
// UnknownKernelPath is worded as a path this processor cannot run.
std::string kernelPathWords(ErrorCode code, const std::string& requested) {
    std::string message = "TARVINEL_KERNELS=";
    message.append(requested);
    if (code == ErrorCode::UnknownKernelPath) return message.append(": no such kernel path (scalar, avx2 or avx512)");
    return message.append(": this processor cannot run that kernel path");
}

// 200000 as "200,000".
std::string withThousands(std::int64_t n) {
    const std::string digits = number(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits from it to the end,
        // but never right after a minus sign. So 200000 gives "200,000", and -123456 gives
        // "-123,456", not "-,123,456".
        if (i > 0 && digits[i - 1] != '-' && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// "part 3 of 7, bytes 200,000–299,999" (an empty slice: "no bytes").
std::string partWords(const ErrorFields& f) {
    // got is the part's number, expected the part count, and the range ends at the slice's last
    // byte. With got 3, expected 7, offset 200000 and length 100000, this gives "part 3 of 7,
    // bytes 200,000–299,999".
    const std::string part = "part " + withThousands(f.got) + " of " + withThousands(f.expected);
    if (f.length <= 0) return part + ", no bytes";
    return part + ", bytes " + withThousands(f.offset) + "\u2013" + withThousands(f.offset + f.length - 1);
}

// A line of zero or less means no line is known, and the message is left as it is.
std::string withLinePrefix(const std::string& message, std::int64_t line) {
    if (line <= 0) return message;
    return std::string("Line ").append(number(line)).append(": ").append(message);
}

// The words for a code, without the line.
std::string wordsFor(ErrorCode code, const ErrorFields& f) {
    // Codes not listed here, mostly the file layer's, fall to EInOutError::messageFor.
    switch (code) {
        case ErrorCode::NotAnInteger: return quotedNotAnInteger(f.text);
        case ErrorCode::OutOfRange: return "Value must be between 1 and 2147483647";
        case ErrorCode::DamagedText: return "Damaged text";
        case ErrorCode::NoEnvelope: return "No envelope found";
        case ErrorCode::DamagedHeader: return "Damaged header";
        case ErrorCode::InvalidWidth: return "Invalid width " + number(f.got);
        case ErrorCode::FileTooLarge: return "File too large";
        case ErrorCode::NotRegularFile: return "Not a regular file";
        case ErrorCode::LineTooLong: return "Line too long";
        case ErrorCode::ChecksumMismatch: return "checksum mismatch: the text was altered";
        case ErrorCode::WrongLineLength:
            return "Wrong line length (" + number(f.got) + " characters, expected " + number(f.expected) + ")";
        case ErrorCode::BadCharacter: return "Invalid character at column " + number(f.column);
        case ErrorCode::TooManyLines: return "More data lines than the byte count gives";
        case ErrorCode::EndsEarly:
            return "Data ends early (" + number(f.got) + " of " + number(f.expected) + " groups)";
        case ErrorCode::PadBytes: return "Pad bytes do not match the byte count";
        case ErrorCode::FooterNamesOtherMethod: return "The footer names " + methodName(f.method);
        case ErrorCode::HeaderMismatch: return "The header names another method or width";
        case ErrorCode::NoKnownMethod: return "no known method in the footer or the header";
        case ErrorCode::NoHeaderWidth: return "the header holds no width from 1 to 5";
        case ErrorCode::NothingRecovered: return "text ends early: nothing to recover";
        case ErrorCode::DamagedPartLines: return "Damaged part lines after the footer";
        case ErrorCode::PartMissing: return partWords(f) + ", is missing";
        case ErrorCode::PartMismatch: return partWords(f) + ", does not match its hash: the part was altered";
        case ErrorCode::WholeMismatch: return "the joined parts do not match the file's hash";
        case ErrorCode::PartsDisagree: return partWords(f) + ", does not fit the other parts of its file";
        case ErrorCode::PartTooSmall:
            return "parts of at most " + withThousands(f.got) + " bytes hold no data line; the least is " +
                   withThousands(f.expected);
        case ErrorCode::OthersSpecialFile:
        case ErrorCode::SpecialFileNotNamed:
        case ErrorCode::NeverAnOutput:
        case ErrorCode::NoReader: return specialOutputWords(code, f.fileKind);
        case ErrorCode::Cancelled: return "Cancelled";
        case ErrorCode::UnknownKernelPath:
        case ErrorCode::KernelPathNotRun: return kernelPathWords(code, f.text);
        case ErrorCode::HashFailed: return "SHA-256: " + f.text + " failed";
        case ErrorCode::HashUnavailable:
            return "SHA-256 unavailable: OpenSSL's libcrypto could not be loaded (" + f.text + ")";
        case ErrorCode::MailReaderUnavailable: return "the mail reader could not be loaded (" + f.text + ")";
        case ErrorCode::MailUnreadable: return "the mail could not be read as one (" + f.text + ")";
        default: return EInOutError::messageFor(code);
    }
}

}  // namespace

// The explicitly listed codes are sorted first, so their place in the numbering does not matter;
// only the codes left over are split by their value.
ErrorTopic topicOf(ErrorCode code) noexcept {
    switch (code) {
        case ErrorCode::OthersSpecialFile:
        case ErrorCode::SpecialFileNotNamed:
        case ErrorCode::NeverAnOutput:
        case ErrorCode::NoReader: return ErrorTopic::File;
        case ErrorCode::Cancelled:
        case ErrorCode::UnknownKernelPath:
        case ErrorCode::KernelPathNotRun:
        case ErrorCode::HashFailed:
        case ErrorCode::HashUnavailable:
        case ErrorCode::MailReaderUnavailable:
        case ErrorCode::MailUnreadable: return ErrorTopic::Run;
        default: break;
    }
    // The file layer's codes, the system's own among them, lie below the
    // codec's.
    return static_cast<std::int32_t>(code) < static_cast<std::int32_t>(ErrorCode::NotAnInteger) ? ErrorTopic::File
                                                                                                : ErrorTopic::Text;
}

// This is the message the field-taking Error constructor stores. Its line prefix comes from
// fields.line.
std::string englishMessage(ErrorCode code, const ErrorFields& fields) {
    return withLinePrefix(wordsFor(code, fields), fields.line);
}

// The fields are copied: the words are built from them in the same call.
Error::Error(ErrorCode code, ErrorFields fields, std::string path, int systemError)
    : Error(code, englishMessage(code, fields), fields, std::move(path), systemError) {}

// The message becomes what() of the runtime_error; code, fields, path and system error are kept
// beside it for callers.
Error::Error(ErrorCode code, const std::string& message, ErrorFields fields, std::string path, int systemError)
    : std::runtime_error(message),
      code_(code),
      fields_(std::move(fields)),
      path_(std::move(path)),
      systemError_(systemError) {}

// Any code without its own words shows as "I/O error " followed by the code's number.
std::string EInOutError::messageFor(ErrorCode code) {
    switch (code) {
        case ErrorCode::FileNotFound: return "File not found";
        case ErrorCode::InvalidFilename: return "Invalid filename";
        case ErrorCode::TooManyOpenFiles: return "Too many open files";
        case ErrorCode::AccessDenied: return "File access denied";
        case ErrorCode::ReadBeyondEnd: return "Read beyond end of file";
        case ErrorCode::DiskFull: return "Disk full";
        case ErrorCode::InvalidNumericInput: return "Invalid numeric input";
        default: return std::string("I/O error ").append(std::to_string(static_cast<std::int32_t>(code)));
    }
}

// The fields are empty, so the line is 0 and the message has no prefix; the words come from
// messageFor through wordsFor's default case.
EInOutError::EInOutError(ErrorCode code, std::string path, int systemError)
    : Error(code, ErrorFields{}, std::move(path), systemError) {}

EInOutError::EInOutError(ErrorCode code, ErrorFields fields, std::string path)
    : Error(code, std::move(fields), std::move(path)) {}

// The text is kept in the fields and quoted in the message, for example "'abc' is not a valid
// integer value".
EConvertError::EConvertError(std::string_view text)
    : Error(ErrorCode::NotAnInteger, ErrorFields{.text = std::string(text)}) {}

ERangeError::ERangeError() : Error(ErrorCode::OutOfRange) {}

EDataError::EDataError(ErrorCode code, ErrorFields fields) : Error(code, std::move(fields)) {}

// A free-form message is filed under DamagedText.
EDataError::EDataError(const std::string& message, std::int64_t line)
    : EDataError(ErrorCode::DamagedText, message, line) {}

// The message is prefixed here, since it does not go through englishMessage; the line is also kept
// in the fields.
EDataError::EDataError(ErrorCode code, const std::string& message, std::int64_t line)
    : Error(code, withLinePrefix(message, line), ErrorFields{.line = line}) {}

EChecksumMismatch::EChecksumMismatch() : EDataError(ErrorCode::ChecksumMismatch) {}

// The kind goes into the fields, where specialOutputWords reads it to name the file.
ESpecialOutput::ESpecialOutput(ErrorCode code, FileKind kind, std::string path)
    : EInOutError(code, ErrorFields{.fileKind = kind}, std::move(path)) {}

ECancelled::ECancelled() : Error(ErrorCode::Cancelled) {}

// The requested value is kept as the fields' text and shown after "TARVINEL_KERNELS=".
EKernelPath::EKernelPath(ErrorCode code, std::string requested)
    : Error(code, ErrorFields{.text = std::move(requested)}) {}

}  // namespace tarvinel
