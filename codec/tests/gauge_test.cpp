/*
 * Checks GaugeModel, which keeps progress clamped between 0 and the maximum and rejects a negative
 * maximum without changing anything. Also checks ProgressReporter, which wraps a gauge: it
 * forwards the maximum and each whole-percent change to a sink, resets progress to 0 on finish,
 * and turns a sink's cancel answer into ECancelled. The same calls work when there is no sink.
 */
#include <gtest/gtest.h>

#include <vector>

#include "codec_test_support.hpp"
#include "progress_reporter.hpp"
#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

TEST(GaugeModelTest, KeepsProgressWithinZeroAndMaxValue) {
    GaugeModel gauge;
    gauge.setMaxValue(50);
    // Values past the maximum are clamped, not rejected.
    gauge.setProgress(70);
    EXPECT_EQ(gauge.progress(), 50);
    gauge.setProgress(-3);
    EXPECT_EQ(gauge.progress(), 0);
    gauge.addProgress(13);
    gauge.addProgress(13);
    EXPECT_EQ(gauge.progress(), 26);
    // An addition far past the maximum clamps to it instead of wrapping.
    gauge.addProgress(std::int64_t{1} << 40);
    EXPECT_EQ(gauge.progress(), 50);
}

TEST(GaugeModelTest, LoweringMaxValueLowersProgress) {
    GaugeModel gauge;
    gauge.setMaxValue(1000);
    gauge.setProgress(900);
    // Lowering the maximum pulls progress down to it; raising it again leaves progress where it
    // was.
    gauge.setMaxValue(300);
    EXPECT_EQ(gauge.progress(), 300);
    gauge.setMaxValue(2000);
    EXPECT_EQ(gauge.progress(), 300);
}

TEST(GaugeModelTest, NegativeMaxValueIsARangeErrorAndChangesNothing) {
    GaugeModel gauge;
    gauge.setMaxValue(10);
    gauge.setProgress(4);
    EXPECT_THROW(gauge.setMaxValue(-1), ERangeError);
    EXPECT_EQ(gauge.maxValue(), 10);
    EXPECT_EQ(gauge.progress(), 4);
}

TEST(GaugeModelTest, WholePercent) {
    GaugeModel gauge;
    // A zero maximum gives 0 percent instead of dividing by zero.
    gauge.setMaxValue(0);
    gauge.setProgress(5);
    EXPECT_EQ(gauge.percent(), 0);
    gauge.setMaxValue(3);
    gauge.setProgress(1);
    // Percent is truncated: 1 of 3 gives 33, not 33.3.
    EXPECT_EQ(gauge.percent(), 33);
    gauge.setProgress(3);
    EXPECT_EQ(gauge.percent(), 100);
    gauge.setMaxValue(2147483647);
    gauge.setProgress(2147483646);
    // Near the 32-bit limit the result is still truncated: 2147483646 of 2147483647 gives 99, not
    // 100.
    EXPECT_EQ(gauge.percent(), 99);
}

TEST(ProgressReporterTest, TellsTheSinkOnlyWholePercentChanges) {
    test::RecordingSink sink;
    detail::ProgressReporter reporter(&sink);
    reporter.setMaxValue(1000);
    // Each add moves 1 of 1000, a tenth of a percent, so only every tenth add reaches a new whole
    // percent: 10, 20, ..., 1000. The last 200 adds are clamped and report nothing.
    for (int i = 0; i < 1200; ++i) reporter.add(1);
    ASSERT_EQ(sink.maxValues, std::vector<std::int32_t>{1000});
    ASSERT_EQ(sink.progressValues.size(), 100u);
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(sink.progressValues[i], static_cast<std::int32_t>(10 * (i + 1)));
    EXPECT_EQ(sink.finished, 0);
    reporter.finish();
    EXPECT_EQ(sink.finished, 1);
    // finish resets progress to 0 and tells the sink that value too.
    EXPECT_EQ(sink.progressValues.back(), 0);
    EXPECT_EQ(reporter.gauge().progress(), 0);
}

TEST(ProgressReporterTest, ZeroMaxValueNeverMoves) {
    test::RecordingSink sink;
    detail::ProgressReporter reporter(&sink);
    reporter.setMaxValue(0);
    // With a zero maximum the addition clamps back to 0, so no percent changes and the sink hears
    // no progress.
    reporter.add(13);
    reporter.finish();
    EXPECT_TRUE(sink.progressValues.empty());
    EXPECT_EQ(sink.finished, 1);
}

TEST(ProgressReporterTest, NegativeMaxValueFailsBeforeTheSinkHearsOfIt) {
    test::RecordingSink sink;
    detail::ProgressReporter reporter(&sink);
    EXPECT_THROW(reporter.setMaxValue(-5), ERangeError);
    // The check comes first, so a rejected maximum never reaches the sink.
    EXPECT_TRUE(sink.maxValues.empty());
}

TEST(ProgressReporterTest, CancellationBecomesECancelled) {
    test::RecordingSink sink;
    detail::ProgressReporter reporter(&sink);
    EXPECT_NO_THROW(reporter.checkCancel());
    // A sink answering true to the cancel check asks for cancellation.
    sink.onCancelCheck = [](int) { return true; };
    EXPECT_THROW(reporter.checkCancel(), ECancelled);
}

TEST(ProgressReporterTest, WorksWithoutASink) {
    detail::ProgressReporter reporter(nullptr);
    reporter.setMaxValue(10);
    reporter.add(5);
    EXPECT_EQ(reporter.gauge().progress(), 5);
    EXPECT_NO_THROW(reporter.checkCancel());
    reporter.finish();
    EXPECT_EQ(reporter.gauge().progress(), 0);
}

}  // namespace
}  // namespace tarvinel
