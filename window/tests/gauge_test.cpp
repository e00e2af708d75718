// The gauge keeps the progress contract: clamping, the range error, an empty
// bar for a maximum of 0, and a blue bar without text.
#include "GaugeWidget.hpp"

#include <tarvinel/codec.hpp>

#include <QImage>

#include <gtest/gtest.h>

namespace tarvinel::window::test {
namespace {

// The gauge is 167 by 18 pixels and painted off screen by grab, so pixel positions in the tests
// are fixed.
class GaugeTest : public ::testing::Test {
protected:
    GaugeTest() { gauge.setGeometry(0, 0, 167, 18); }

    // Colours along the bar's middle row.
    QImage picture() { return gauge.grab().toImage(); }
    // The middle row keeps the checks clear of the widget's top and bottom edges.
    QColor at(const QImage& image, int x) { return image.pixelColor(x, image.height() / 2); }

    // The gauge has no parent and lives as a member of the fixture.
    GaugeWidget gauge{nullptr};
};

TEST_F(GaugeTest, StartsEmptyOutOfAHundred) {
    EXPECT_EQ(gauge.maxValue(), 100);
    EXPECT_EQ(gauge.progress(), 0);
    EXPECT_EQ(gauge.filledWidth(), 0);
}

TEST_F(GaugeTest, ProgressIsClampedToTheRange) {
    struct Case {
        std::int32_t maxValue;
        std::int64_t progress;
        std::int32_t kept;
    };
    // The last case passes 4294967296, above the 32-bit range; it is clamped to the maximum rather
    // than wrapping. A maximum of 0 keeps 0.
    const Case cases[] = {
        {100, 50, 50}, {100, 150, 100}, {100, -5, 0}, {0, 7, 0}, {2147483647, 4294967296LL, 2147483647},
    };
    for (const Case& c : cases) {
        gauge.setMaxValue(c.maxValue);
        gauge.setProgress(c.progress);
        EXPECT_EQ(gauge.progress(), c.kept) << c.maxValue << " " << c.progress;
    }
}

// Adding saturates at both ends: 600 + 600 stops at 1000, and then -1500 stops at 0.
TEST_F(GaugeTest, AddingStopsAtTheMaximum) {
    gauge.setMaxValue(1000);
    gauge.addProgress(600);
    gauge.addProgress(600);
    EXPECT_EQ(gauge.progress(), 1000);
    gauge.addProgress(-1500);
    EXPECT_EQ(gauge.progress(), 0);
}

// Progress above a new, lower maximum is pulled down to it.
TEST_F(GaugeTest, LoweringTheMaximumLowersTheProgress) {
    gauge.setMaxValue(1000);
    gauge.setProgress(800);
    gauge.setMaxValue(300);
    EXPECT_EQ(gauge.progress(), 300);
}

// The error is raised before any state changes, so the earlier maximum and progress are checked
// afterwards.
TEST_F(GaugeTest, NegativeMaximumFailsWithTheRangeErrorAndChangesNothing) {
    gauge.setMaxValue(500);
    gauge.setProgress(200);
    try {
        gauge.setMaxValue(-1);
        FAIL() << "no error";
    } catch (const ERangeError& error) {
        EXPECT_STREQ(error.what(), "Value must be between 1 and 2147483647");
    }
    EXPECT_EQ(gauge.maxValue(), 500);
    EXPECT_EQ(gauge.progress(), 200);
}

TEST_F(GaugeTest, FillsInProportionAndPaintsBlueOverTheButtonFace) {
    gauge.setMaxValue(200);
    gauge.setProgress(100);
    // 100 of 200 over 167 pixels is 83.5; the kept 83 shows it rounds down, so pixels 0 to 82 are
    // blue and 83 onward show the button face.
    EXPECT_EQ(gauge.filledWidth(), 83);
    const QImage image = picture();
    EXPECT_EQ(at(image, 0), QColor(Qt::blue));
    EXPECT_EQ(at(image, 82), QColor(Qt::blue));
    EXPECT_EQ(at(image, 83), gauge.palette().color(QPalette::Button));
    EXPECT_EQ(at(image, 166), gauge.palette().color(QPalette::Button));
}

TEST_F(GaugeTest, ZeroMaximumShowsAnEmptyBarWithoutText) {
    // With a maximum of 0, a progress of 1 is clamped to 0, and every pixel must show the face, so
    // no percent text is drawn.
    gauge.setMaxValue(0);
    gauge.setProgress(1);
    EXPECT_EQ(gauge.filledWidth(), 0);
    EXPECT_EQ(gauge.percent(), 0);
    const QImage image = picture();
    const QColor face = gauge.palette().color(QPalette::Button);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ASSERT_EQ(image.pixelColor(x, y), face) << x << "," << y;
    }
}

// 7 of 7 must fill every column, leaving no gap at the right edge.
TEST_F(GaugeTest, FullBarIsBlueEdgeToEdge) {
    gauge.setMaxValue(7);
    gauge.setProgress(7);
    const QImage image = picture();
    for (int x = 0; x < image.width(); ++x) ASSERT_EQ(at(image, x), QColor(Qt::blue)) << x;
}

}  // namespace
}  // namespace tarvinel::window::test
