/*
 * Checks the codec's error types by building each one directly and reading back its what(),
 * code(), path(), systemError() and line(). It covers the text each ErrorCode gives an I/O error,
 * the fixed texts of the conversion, range and cancel errors, and the special-output texts. It
 * also checks the "Line N: " prefix of data errors. The codeOf helper catches through the Error
 * base, so it shows that every kind is caught there with its own code and a zero system error.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "codec_test_support.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

// One table row: a code and the exact text that both messageFor and what() must produce for it.
struct CodeMessage {
    ErrorCode code;
    const char* message;
};

TEST(EInOutErrorTest, MessageForEachCode) {
    using enum ErrorCode;
    // Named codes without a wording of their own, and values outside the named ones (32, 0, -1),
    // are expected to read as "I/O error" followed by a number.
    const CodeMessage table[] = {
        {FileNotFound, "File not found"},
        {InvalidFilename, "Invalid filename"},
        {TooManyOpenFiles, "Too many open files"},
        {AccessDenied, "File access denied"},
        {ReadBeyondEnd, "Read beyond end of file"},
        {DiskFull, "Disk full"},
        {InvalidNumericInput, "Invalid numeric input"},
        {DeviceError, "I/O error 1117"},
        {OutputExists, "I/O error 17"},
        {ErrorCode{32}, "I/O error 32"},
        {ErrorCode{0}, "I/O error 0"},
        {ErrorCode{-1}, "I/O error -1"},
    };
    for (const auto& [code, message] : table) {
        // Labels a failure with the row's message, since all rows share one loop.
        SCOPED_TRACE(message);
        EXPECT_EQ(EInOutError::messageFor(code), message);
        // The path and system error 28 have no link to the code; the checks below show they are
        // stored as given and stay out of what().
        const EInOutError error(code, "/some/file", 28);
        EXPECT_STREQ(error.what(), message);
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.path(), "/some/file");
        EXPECT_EQ(error.systemError(), 28);
    }
}

TEST(CodecErrorsTest, EveryKindIsAnErrorWithItsCode) {
    // Runs a throwing callable and returns the code of the Error it threw, or nullopt if nothing
    // was thrown. A call that fails to throw therefore fails the comparison instead of passing by
    // accident. Every kind checked here must report a zero system error.
    const auto codeOf = [](const std::function<void()>& raise) -> std::optional<ErrorCode> {
        try {
            raise();
        } catch (const Error& error) {
            EXPECT_EQ(error.systemError(), 0);
            return error.code();
        }
        return std::nullopt;
    };
    EXPECT_EQ(codeOf([] { throw EConvertError("x"); }), ErrorCode::NotAnInteger);
    EXPECT_EQ(codeOf([] { throw ERangeError(); }), ErrorCode::OutOfRange);
    EXPECT_EQ(codeOf([] { throw ECancelled(); }), ErrorCode::Cancelled);
    // The text-and-line form gives DamagedText; the form that names a code, on the next line,
    // keeps that code.
    EXPECT_EQ(codeOf([] { throw EDataError("Pad bytes do not match", 4); }), ErrorCode::DamagedText);
    EXPECT_EQ(codeOf([] { throw EDataError(ErrorCode::NoEnvelope, "No envelope found"); }), ErrorCode::NoEnvelope);
    // A real conversion failure, not just a thrown EConvertError, must carry NotAnInteger.
    EXPECT_EQ(codeOf([] { StrToInt("12a"); }), ErrorCode::NotAnInteger);
}

TEST(CodecErrorsTest, FixedTexts) {
    EXPECT_STREQ(EConvertError("12a").what(), "'12a' is not a valid integer value");
    // Empty input is still quoted, giving two adjacent quotes.
    EXPECT_STREQ(EConvertError("").what(), "'' is not a valid integer value");
    // The range text is fixed and names the bounds, whatever value caused the error.
    EXPECT_STREQ(ERangeError().what(), "Value must be between 1 and 2147483647");
    EXPECT_STREQ(ECancelled().what(), "Cancelled");
}

// What the command line prints after the output's name: the kind of file
// and why nothing was written into it.
TEST(ESpecialOutputTest, SaysWhatIsAtTheOutputAndWhy) {
    struct Case {
        ErrorCode code;
        FileKind kind;
        const char* message;
    };
    // Each row pairs a reason code with a file kind; the message is the kind's description
    // followed by the reason, and only SpecialFileNotNamed adds a hint.
    const Case cases[] = {
        {ErrorCode::OthersSpecialFile, FileKind::Fifo, "a FIFO that belongs to another user; not written"},
        {ErrorCode::OthersSpecialFile, FileKind::CharacterDevice,
         "a character device that belongs to another user; not written"},
        {ErrorCode::SpecialFileNotNamed, FileKind::Fifo,
         "a FIFO, not a regular file; not written (name it as the output to write into it)"},
        {ErrorCode::NeverAnOutput, FileKind::Socket, "a socket, not a regular file; not written"},
        {ErrorCode::NeverAnOutput, FileKind::BlockDevice, "a block device, not a regular file; not written"},
        {ErrorCode::NoReader, FileKind::Fifo, "a FIFO that nobody reads; not written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ESpecialOutput error(c.code, c.kind, "shared/r.pdf");
        EXPECT_STREQ(error.what(), c.message);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(error.path(), "shared/r.pdf");
        EXPECT_EQ(error.systemError(), 0);
        // ESpecialOutput must derive from EInOutError, so code that handles I/O errors also
        // catches it.
        EXPECT_NE(dynamic_cast<const EInOutError*>(&error), nullptr);
    }
}

TEST(EDataErrorTest, NamesTheLineOnlyWhenThereIsOne) {
    const EDataError onLine("Wrong line length", 7);
    EXPECT_STREQ(onLine.what(), "Line 7: Wrong line length");
    EXPECT_EQ(onLine.line(), 7);
    const EDataError notOnLine("File too large");
    EXPECT_STREQ(notOnLine.what(), "File too large");
    EXPECT_EQ(notOnLine.line(), 0);
    // A line number past the 32-bit range is printed whole, not wrapped.
    EXPECT_STREQ(EDataError("x", 3000000000LL).what(), "Line 3000000000: x");
}

}  // namespace
}  // namespace tarvinel
