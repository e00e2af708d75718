// The width box as the method box leaves it, step by step: what the user
// picks or types in the method box, and what the width box shows then.
#include "MethodWidth.hpp"

#include "named_cases.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace tarvinel::window {

void PrintTo(const WidthBoxState& state, std::ostream* out) {
    *out << (state.available ? "available \"" : "unavailable \"") << state.text << '"';
}

namespace {

using test::PrintTo;

// One change of the method box: its new text, the text the width box shows
// at that moment, and what the width box is to show afterwards.
struct Step {
    const char* method;
    const char* shown;
    WidthBoxState expected;
};

struct Story {
    const char* name;
    std::vector<Step> steps;
};

const WidthBoxState kNoWidth{false, "0"};

const Story kStories[] = {
    {"method_20_keeps_the_width", {{"Tarvinel 2.0", "4", {true, "4"}}}},
    {"method_12_makes_it_unavailable", {{"Tarvinel 1.2", "4", kNoWidth}}},
    {"any_other_text_has_no_width",
     {{"Desconocido", "4", kNoWidth}, {"", "0", kNoWidth}, {"tarvinel 2.0", "0", kNoWidth}}},
    {"away_and_back_brings_the_width_back", {{"Tarvinel 1.2", "2", kNoWidth}, {"Tarvinel 2.0", "0", {true, "2"}}}},
    {"a_width_above_the_largest_comes_back_too", {{"Tarvinel 1.2", "7", kNoWidth}, {"Tarvinel 2.0", "0", {true, "7"}}}},
    {"picked_twice_the_shown_0_is_no_width",
     {{"Tarvinel 1.2", "3", kNoWidth}, {"Tarvinel 1.2", "0", kNoWidth}, {"Tarvinel 2.0", "0", {true, "3"}}}},
    {"typed_letter_by_letter",
     {{"", "4", kNoWidth}, {"T", "0", kNoWidth}, {"Tarvinel 2.", "0", kNoWidth}, {"Tarvinel 2.0", "0", {true, "4"}}}},
    {"a_width_written_while_unavailable_wins", {{"Tarvinel 1.2", "4", kNoWidth}, {"Tarvinel 2.0", "3", {true, "3"}}}},
    {"a_width_written_while_unavailable_is_kept_next_time",
     {{"Tarvinel 1.2", "4", kNoWidth}, {"Tarvinel 1.2", "2", kNoWidth}, {"Tarvinel 2.0", "0", {true, "2"}}}},
    {"a_0_the_user_typed_is_a_width_like_any_other",
     {{"Tarvinel 1.2", "4", kNoWidth},
      {"Tarvinel 2.0", "0", {true, "4"}},
      {"Tarvinel 1.2", "0", kNoWidth},
      {"Tarvinel 2.0", "0", {true, "0"}}}},
    {"an_empty_width_comes_back_empty", {{"Tarvinel 1.2", "", kNoWidth}, {"Tarvinel 2.0", "0", {true, ""}}}},
    {"method_20_again_leaves_what_the_user_typed",
     {{"Tarvinel 1.2", "4", kNoWidth}, {"Tarvinel 2.0", "0", {true, "4"}}, {"Tarvinel 2.0", "0", {true, "0"}}}},
    {"back_at_start_with_nothing_kept", {{"Tarvinel 2.0", "0", {true, "0"}}}},
};

class MethodWidthTest : public ::testing::TestWithParam<Story> {};

TEST_P(MethodWidthTest, TheWidthBoxFollowsTheMethod) {
    MethodWidth width;
    int number = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(++number) + ": \"" + step.method + "\"");
        EXPECT_EQ(width.follow(step.method, step.shown), step.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Stories, MethodWidthTest, ::testing::ValuesIn(kStories), test::byName);

}  // namespace
}  // namespace tarvinel::window
