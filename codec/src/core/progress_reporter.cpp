/*
 * Forwards a run's progress to an optional sink: the gauge holds progress within its range, and
 * the sink hears of it only when the whole percent changes, so small adds stay silent.
 */
#include "progress_reporter.hpp"

#include <limits>

namespace tarvinel::detail {

void ProgressReporter::setMaxValue(std::int64_t value) {
    // Checked first, so a bad value leaves gauge and sink untouched; above int32 the cast below
    // could not hold it.
    if (value < 0 || value > std::numeric_limits<std::int32_t>::max()) throw ERangeError();
    gauge_.setProgress(0);
    gauge_.setMaxValue(static_cast<std::int32_t>(value));
    if (sink_) sink_->maxValueChanged(gauge_.maxValue());
}

void ProgressReporter::setProgress(std::int64_t value) {
    const int before = gauge_.percent();
    gauge_.setProgress(value);
    // Compared in whole percents, not raw progress values.
    if (sink_ && gauge_.percent() != before) sink_->progressChanged(gauge_.progress());
}

void ProgressReporter::add(std::int64_t amount) { setProgress(std::int64_t{gauge_.progress()} + amount); }

void ProgressReporter::checkCancel() {
    if (sink_ && sink_->cancelRequested()) throw ECancelled();
}

void ProgressReporter::finish() {
    setProgress(0);
    if (sink_) sink_->runFinished();
}

}  // namespace tarvinel::detail
