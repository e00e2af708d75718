#include "progress_bar.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tarvinel::cli {
namespace {

using namespace std::chrono_literals;
using TimePoint = std::chrono::steady_clock::time_point;

// A clock the test moves by hand.
struct ManualClock {
    TimePoint now{};
    ProgressBar::Clock function() {
        return [this] { return now; };
    }
};

ProgressBar::Policy terminalPolicy(std::int64_t minBytes) {
    ProgressBar::Policy policy;
    policy.enabled = true;
    policy.minBytes = minBytes;
    return policy;
}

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
    EXPECT_TRUE(out.str().ends_with("\rencoding x [##############################] 100%\n"))
        << out.str();
}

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
