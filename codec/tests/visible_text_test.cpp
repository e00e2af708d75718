// Text from a stranger's file shown on a terminal: nothing in it may act on
// the terminal or change how the rest of the line reads, and a huge name
// gives a line of bounded length.
#include <gtest/gtest.h>

#include <string>

#include "named_cases.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

struct Shown {
    const char* name;
    std::string text;
    std::string visible;
};

using test::PrintTo;

const Shown kCases[] = {
    {"plain_ascii", "report 2.bin", "report 2.bin"},
    {"utf8_letters_stay", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
    {"escape_sequences", "x\x1b[2J\x1b]0;HACKED\x07.trv", "x\\x1b[2J\\x1b]0;HACKED\\x07.trv"},
    {"line_ends_and_delete", "a\r\nb\x7f", "a\\x0d\\x0ab\\x7f"},
    {"c1_control_as_a_byte", "a\x9b" "31m", "a\\x9b31m"},
    {"c1_control_in_utf8", "a\xC2\x9B" "31m", "a\\xc2\\x9b31m"},
    {"invalid_utf8", "\xE9t\xC3", "\\xe9t\\xc3"},
    {"overlong_form", "\xC0\xAF", "\\xc0\\xaf"},
    {"right_to_left_override", "rlo\xE2\x80\xAEtxt.exe", "rlo\\xe2\\x80\\xaetxt.exe"},
    {"zero_width_joiner", "a\xE2\x80\x8D" "b", "a\\xe2\\x80\\x8db"},
    {"byte_order_mark", "\xEF\xBB\xBFx", "\\xef\\xbb\\xbfx"},
};

class VisibleTextTest : public ::testing::TestWithParam<Shown> {};

TEST_P(VisibleTextTest, ShowsWhatIsSafeAndEscapesTheRest) {
    EXPECT_EQ(visibleText(GetParam().text), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Texts, VisibleTextTest, ::testing::ValuesIn(kCases), test::byName);

TEST(VisibleTextLengthTest, LongTextIsCutBetweenCharacters) {
    const std::string huge(1 << 20, 'a');
    EXPECT_EQ(visibleText(huge), std::string(kMaxVisibleText, 'a').append("..."));
    // An escape or a character is never cut in half.
    EXPECT_EQ(visibleText("ab\x01", 5), "ab...");
    EXPECT_EQ(visibleText("ab\xC3\xA9", 3), "ab...");
    EXPECT_EQ(visibleText("ab\xC3\xA9", 4), "ab\xC3\xA9");
}

}  // namespace
}  // namespace tarvinel
