#include "progress_bar.hpp"

#include <algorithm>
#include <ostream>

namespace tarvinel::cli {

namespace {

constexpr int kBarCells = 30;

int percentOf(std::int32_t progress, std::int32_t max) {
    if (max <= 0) return 100;
    const std::int64_t percent = std::int64_t{progress} * 100 / max;
    return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

}  // namespace

// The label names a file: shown escaped, like every name from outside.
ProgressBar::ProgressBar(std::ostream& out, std::string label, Policy policy, Clock clock)
    : out_(out), label_(visibleText(label)), policy_(policy), clock_(std::move(clock)) {}

ProgressBar::~ProgressBar() { endLine(); }

void ProgressBar::maxValueChanged(std::int32_t maxValue) {
    max_ = maxValue;
    start_ = clock_();
}

void ProgressBar::progressChanged(std::int32_t progress) {
    // The codec puts Progress back to 0 as a run ends; a bar that went back
    // would tell the user the work was undone.
    const int percent = percentOf(progress, max_);
    if (percent <= drawnPercent_) return;
    if (lineOpen_ || shouldDraw()) draw(percent);
}

bool ProgressBar::cancelRequested() { return policy_.stopRequested != nullptr && policy_.stopRequested(); }

void ProgressBar::runFinished() {
    if (lineOpen_ && drawnPercent_ < 100) draw(100);
    endLine();
}

bool ProgressBar::shouldDraw() const {
    if (!policy_.enabled) return false;
    return max_ >= policy_.minBytes || clock_() - start_ >= policy_.delay;
}

void ProgressBar::draw(int percent) {
    const int filled = percent * kBarCells / 100;
    std::string line = "\r" + label_ + " [";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kBarCells - filled), ' ');
    line += "] ";
    const std::string number = std::to_string(percent);
    line.append(3 - number.size(), ' ');
    line += number + "%";
    out_ << line << std::flush;
    lineOpen_ = true;
    drawnPercent_ = percent;
}

void ProgressBar::endLine() {
    if (!lineOpen_) return;
    out_ << '\n' << std::flush;
    lineOpen_ = false;
}

}  // namespace tarvinel::cli
