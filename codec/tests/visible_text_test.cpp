// Text from a stranger's file shown on a terminal: nothing in it may act on
// the terminal or change how the rest of the line reads, and a huge name
// gives a line of bounded length.
#include <gtest/gtest.h>

#include <string>

#include "codec_test_support.hpp"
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
    {"c1_control_as_a_byte",
     "a\x9b"
     "31m",
     "a\\x9b31m"},
    {"c1_control_in_utf8",
     "a\xC2\x9B"
     "31m",
     "a\\xc2\\x9b31m"},
    {"invalid_utf8", "\xE9t\xC3", "\\xe9t\\xc3"},
    {"overlong_form", "\xC0\xAF", "\\xc0\\xaf"},
    {"right_to_left_override", "rlo\xE2\x80\xAEtxt.exe", "rlo\\xe2\\x80\\xaetxt.exe"},
    {"zero_width_joiner",
     "a\xE2\x80\x8D"
     "b",
     "a\\xe2\\x80\\x8db"},
    {"byte_order_mark", "\xEF\xBB\xBFx", "\\xef\\xbb\\xbfx"},
    {"em_spaces_before_an_extension", "a.pdf\xE2\x80\x83\xE2\x80\x83.desktop",
     "a.pdf\\xe2\\x80\\x83\\xe2\\x80\\x83.desktop"},
    {"ideographic_space_at_the_end", "a.pdf\xE3\x80\x80", "a.pdf\\xe3\\x80\\x80"},
    {"no_break_space",
     "a\xC2\xA0"
     "b",
     "a\\xc2\\xa0b"},
    {"inverted_exclamation_mark_stays", "\xC2\xA1hola!", "\xC2\xA1hola!"},
};

class VisibleTextTest : public ::testing::TestWithParam<Shown> {};

TEST_P(VisibleTextTest, ShowsWhatIsSafeAndEscapesTheRest) {
    EXPECT_EQ(visibleText(GetParam().text), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Texts, VisibleTextTest, ::testing::ValuesIn(kCases), test::byName);

// What shows as a blank or as nothing is shown by its bytes; its neighbours
// in the code charts draw something and stay as they are.
TEST(VisibleTextBlanksTest, EveryBlankButTheSpaceIsEscaped) {
    for (const auto& [name, utf8] : test::kBlankLooking) {
        SCOPED_TRACE(name);
        const std::string shown = visibleText("a" + utf8);
        EXPECT_EQ(shown.size(), 1 + 4 * utf8.size()) << shown;
        EXPECT_EQ(shown.find(utf8), std::string::npos) << shown;
    }
    for (const auto& [name, utf8] : test::kVisibleNeighbours) {
        SCOPED_TRACE(name);
        EXPECT_EQ(visibleText("a" + utf8), "a" + utf8);
    }
}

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
