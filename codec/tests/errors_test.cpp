#include <gtest/gtest.h>

#include <string>

#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

struct CodeMessage {
    int code;
    const char* message;
};

TEST(EInOutErrorTest, MessageForEachCode) {
    const CodeMessage table[] = {
        {2, "File not found"},           {3, "Invalid filename"},  {4, "Too many open files"},
        {5, "File access denied"},       {100, "Read beyond end of file"}, {101, "Disk full"},
        {106, "Invalid numeric input"},  {1117, "I/O error 1117"}, {32, "I/O error 32"},
        {0, "I/O error 0"},              {-1, "I/O error -1"},
    };
    for (const auto& [code, message] : table) {
        SCOPED_TRACE(code);
        EXPECT_EQ(EInOutError::messageFor(code), message);
        const EInOutError error(code, "/some/file");
        EXPECT_STREQ(error.what(), message);
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(error.path(), "/some/file");
    }
}

TEST(CodecErrorsTest, FixedTexts) {
    EXPECT_STREQ(EConvertError("12a").what(), "'12a' is not a valid integer value");
    EXPECT_STREQ(EConvertError("").what(), "'' is not a valid integer value");
    EXPECT_STREQ(ERangeError().what(), "Value must be between 1 and 2147483647");
    EXPECT_STREQ(ECancelled().what(), "Cancelled");
}

TEST(EDataErrorTest, NamesTheLineOnlyWhenThereIsOne) {
    const EDataError onLine("Wrong line length", 7);
    EXPECT_STREQ(onLine.what(), "Line 7: Wrong line length");
    EXPECT_EQ(onLine.line(), 7);
    const EDataError notOnLine("File too large");
    EXPECT_STREQ(notOnLine.what(), "File too large");
    EXPECT_EQ(notOnLine.line(), 0);
    EXPECT_STREQ(EDataError("x", 3000000000LL).what(), "Line 3000000000: x");
}

}  // namespace
}  // namespace tarvinel
