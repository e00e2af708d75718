// The window words an error from its code and fields alone: the same fault
// told in other English words reads the same, in Spanish and in the classic
// messages alike. An error names its own file, an input as the user typed it.
#include "ErrorText.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace tarvinel::window::test {
namespace {

// Each fault is built twice, once with its own words and once with an unrelated English message;
// errorText must give the same text for both and never show the English.
TEST(ErrorTextTest, OtherEnglishWordsChangeNoMessage) {
    // Only the fields each code reads are set; the rest keep their defaults.
    const std::pair<ErrorCode, ErrorFields> faults[] = {
        {ErrorCode::WrongLineLength, {.line = 5, .expected = 64, .got = 48}},
        {ErrorCode::BadCharacter, {.line = 3, .column = 6}},
        {ErrorCode::TooManyLines, {.line = 6}},
        {ErrorCode::EndsEarly, {.line = 5, .expected = 16, .got = 12}},
        {ErrorCode::PadBytes, {.line = 7}},
        {ErrorCode::HeaderMismatch, {.method = Method::V20, .width = 4, .chosenMethod = Method::V12}},
        {ErrorCode::HeaderMismatch, {.method = Method::V20, .width = 4, .chosenMethod = Method::V20, .chosenWidth = 5}},
        {ErrorCode::NoEnvelope, {}},
        {ErrorCode::DamagedHeader, {.line = 2}},
        {ErrorCode::LineTooLong, {.line = 9}},
        {ErrorCode::FileTooLarge, {}},
        {ErrorCode::InvalidWidth, {.got = 6}},
        {ErrorCode::ChecksumMismatch, {}},
        {ErrorCode::NotRegularFile, {}},
        {ErrorCode::OutputExists, {}},
        {ErrorCode::OthersSpecialFile, {.fileKind = FileKind::CharacterDevice}},
        {ErrorCode::UnknownKernelPath, {.text = "sse"}},
        {ErrorCode::FileNotFound, {}},
        {ErrorCode::NotAnInteger, {.text = "abc"}},
        {ErrorCode::OutOfRange, {}},
    };
    for (const auto& [code, fields] : faults) {
        // Traced by numeric code, so the two HeaderMismatch cases trace as the same code.
        SCOPED_TRACE(static_cast<int>(code));
        const Error told(code, fields);
        // The same code and fields, with the English message as the second argument.
        const Error reworded(code, "Line 1: other words for the same fault", fields);
        // d.trv is passed as the name the user typed.
        const QString shown = errorText(told, QStringLiteral("d.trv"));
        EXPECT_EQ(errorText(reworded, QStringLiteral("d.trv")), shown);
        EXPECT_FALSE(shown.contains(QStringLiteral("other words"))) << shown.toStdString();
    }
}

// An error about another file names that file's own path, not the name passed in; the passed name
// is shown only for the error's own file, and without one the full path is shown.
TEST(ErrorTextTest, AnErrorNamesItsOwnFileAndAnInputAsTyped) {
    const Error noEnvelope(ErrorCode::NoEnvelope, ErrorFields{}, "/datos/otro.trv");
    EXPECT_TRUE(errorText(noEnvelope, QStringLiteral("d.trv")).startsWith(QString::fromUtf8("«/datos/otro.trv»")));
    const Error special(ErrorCode::NotRegularFile, ErrorFields{}, "/datos/tuberia");
    EXPECT_TRUE(errorText(special, QStringLiteral("tuberia")).startsWith(QString::fromUtf8("«tuberia»")));
    EXPECT_TRUE(errorText(special).startsWith(QString::fromUtf8("«/datos/tuberia»")));
}

// An exception that is not the codec's Error is shown with its own what() text, unchanged.
TEST(ErrorTextTest, OtherErrorsKeepTheirOwnWords) {
    EXPECT_EQ(errorText(std::runtime_error("Unknown trouble")), QStringLiteral("Unknown trouble"));
}

}  // namespace
}  // namespace tarvinel::window::test
