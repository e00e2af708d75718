// A run's view of its optional ProgressSink: keeps the gauge model, tells the
// sink only about whole-percent changes and turns a cancellation request into
// ECancelled at the points where a run may stop.
#pragma once

#include <cstdint>

#include "tarvinel/core.hpp"

namespace tarvinel::detail {

class ProgressReporter {
public:
    explicit ProgressReporter(ProgressSink* sink) noexcept : sink_(sink) {}

    // Start of a run: MaxValue := value, Progress := 0. ERangeError when
    // value < 0, before the sink hears of it.
    void setMaxValue(std::int64_t value);
    // Progress += amount, held within 0..MaxValue.
    void add(std::int64_t amount);
    // Between blocks: ECancelled when the sink asks for it.
    void checkCancel();
    // Normal end: Progress := 0, then the sink's runFinished.
    void finish();

    const GaugeModel& gauge() const noexcept { return gauge_; }

private:
    void setProgress(std::int64_t value);

    ProgressSink* sink_;
    GaugeModel gauge_;
};

}  // namespace tarvinel::detail
