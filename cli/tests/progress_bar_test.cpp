/*
 * Tests ProgressBar against an ostringstream and a clock moved by hand, so both the drawn text and
 * the timing are fixed. A bar is given its total through maxValueChanged, then gets
 * progressChanged reports, then runFinished or destruction. Each draw begins with a carriage
 * return so that it overwrites the line, and the last draw ends the line with a newline. The
 * Policy decides whether the bar draws at all (enabled) and from what total it draws at once
 * (minBytes); smaller runs draw only once enough time has passed.
 */
#include "progress_bar.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tarvinel::cli {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

// A clock the test moves by hand.
struct ManualClock {
    // The time the clock reports; tests add durations to it to simulate time passing between
    // reports.
    TimePoint now{};
    // The lambda captures this, so the ManualClock must outlive any bar holding the returned
    // function.
    ProgressBar::Clock function() {
        return [this] { return now; };
    }
};

// Policy of a bar on a terminal; a run whose total is below minBytes draws only after a delay, and
// minBytes 0 lets every run draw at once.
ProgressBar::Policy terminalPolicy(std::int64_t minBytes) {
    ProgressBar::Policy policy;
    policy.enabled = true;
    policy.minBytes = minBytes;
    return policy;
}

// 500 of 2000 is 25%, and 25% of the 30-character bar is 7.5, drawn as 7 '#', so the fill rounds
// down. The bar lives in an inner scope so that the final check sees everything runFinished and
// the destructor wrote.
TEST(ProgressBar, DrawsALongRunFromStartToEnd) {
    std::ostringstream out;
    ManualClock clock;
    {
        ProgressBar bar(out, "encoding x", terminalPolicy(1000), clock.function());
        bar.maxValueChanged(2000);
        bar.progressChanged(500);
        EXPECT_EQ(out.str(), "\rencoding x [#######                       ]  25%");
        bar.progressChanged(2000);
        bar.runFinished();
    }
    EXPECT_TRUE(out.str().ends_with("\rencoding x [##############################] 100%\n")) << out.str();
}

// The percentages a bar drew, in order.
std::vector<int> drawnPercents(const std::string& drawn) {
    std::vector<int> percents;
    for (std::size_t end = drawn.find('%'); end != std::string::npos; end = drawn.find('%', end + 1)) {
        const std::size_t start = drawn.rfind(' ', end - 1) + 1;
        percents.push_back(std::stoi(drawn.substr(start, end - start)));
    }
    return percents;
}

// A percentage is drawn only when it rises: a drop to 0 draws nothing, and 504 of 1000 is still 50
// so it is not drawn twice. runFinished adds a final 100, so the expected list gains one when a
// case does not already end there.
TEST(ProgressBar, NeverGoesBack) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> progress;
        std::vector<int> drawn;
    };
    const Case cases[] = {
        // The codec sets Progress back to 0 before it reports the end.
        {"reset_before_the_end", {250, 1000, 0}, {25, 100}},
        {"reset_midway", {250, 500, 0, 750}, {25, 50, 75}},
        {"same_percentage_twice", {500, 504, 1000}, {50, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        ManualClock clock;
        {
            ProgressBar bar(out, "x", terminalPolicy(0), clock.function());
            bar.maxValueChanged(1000);
            for (const std::int32_t progress : c.progress) bar.progressChanged(progress);
            bar.runFinished();
        }
        std::vector<int> expected = c.drawn;
        if (expected.back() != 100) expected.push_back(100);
        EXPECT_EQ(drawnPercents(out.str()), expected) << out.str();
    }
}

// 999 is below minBytes 1000, so nothing is drawn at 499 ms; at 500 ms the next report draws the
// full bar. The line has no newline yet because the run has not finished.
TEST(ProgressBar, AShortRunDrawsOnlyOnceItIsSlow) {
    std::ostringstream out;
    ManualClock clock;
    ProgressBar bar(out, "decoding y", terminalPolicy(1000), clock.function());
    bar.maxValueChanged(999);
    clock.now += 499ms;
    bar.progressChanged(100);
    EXPECT_EQ(out.str(), "");
    clock.now += 1ms;
    bar.progressChanged(999);
    EXPECT_EQ(out.str(), "\rdecoding y [##############################] 100%");
}

// A small run that finishes before its delay leaves the stream empty, without even a newline.
TEST(ProgressBar, AQuickShortRunLeavesNoTrace) {
    std::ostringstream out;
    ManualClock clock;
    {
        ProgressBar bar(out, "z", terminalPolicy(1000), clock.function());
        bar.maxValueChanged(10);
        bar.progressChanged(5);
        bar.runFinished();
    }
    EXPECT_EQ(out.str(), "");
}

// With enabled false, even a large run after ten seconds draws nothing.
TEST(ProgressBar, NeverDrawsWhenNotOnATerminal) {
    std::ostringstream out;
    ManualClock clock;
    ProgressBar::Policy policy = terminalPolicy(0);
    policy.enabled = false;
    ProgressBar bar(out, "z", policy, clock.function());
    bar.maxValueChanged(1 << 30);
    clock.now += 10s;
    bar.progressChanged(1 << 29);
    bar.runFinished();
    EXPECT_EQ(out.str(), "");
}

// A bar destroyed mid-run still ends its line, so whatever is written next to the same stream
// begins on a fresh line.
TEST(ProgressBar, ABarCutShortEndsItsLine) {
    std::ostringstream out;
    ManualClock clock;
    {
        ProgressBar bar(out, "z", terminalPolicy(0), clock.function());
        bar.maxValueChanged(100);
        bar.progressChanged(40);
    }
    EXPECT_TRUE(out.str().ends_with(" 40%\n")) << out.str();
}

// A total of 0 is shown as 100%, so an empty input still appears complete.
TEST(ProgressBar, AnEmptyRunCountsAsComplete) {
    std::ostringstream out;
    ManualClock clock;
    ProgressBar bar(out, "z", terminalPolicy(0), clock.function());
    bar.maxValueChanged(0);
    bar.progressChanged(0);
    EXPECT_TRUE(out.str().ends_with("100%")) << out.str();
}

}  // namespace
}  // namespace tarvinel::cli
