// The error box adds a full stop after a message whose last character comes
// after '.' in the character table.
#include "Dialogs.hpp"

#include <gtest/gtest.h>

namespace tarvinel::window::test {
namespace {

TEST(ErrorBoxTextTest, FullStopOnlyAfterCharactersAboveTheFullStop) {
    const std::pair<const char*, const char*> cases[] = {
        {"File not found", "File not found."},
        {"I/O error 32", "I/O error 32."},
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"ends in a slash/", "ends in a slash/."},  // '/' is 47
        {"already.", "already."},                   // '.' is 46 itself
        {"ends in a dash-", "ends in a dash-"},     // 45
        {"Error!", "Error!"},
        {"(closed)", "(closed)"},
        {"quoted '", "quoted '"},
        {"", ""},
        {"señal ñ", "señal ñ."},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(errorBoxText(QString::fromUtf8(message)), QString::fromUtf8(shown)) << message;
}

}  // namespace
}  // namespace tarvinel::window::test
