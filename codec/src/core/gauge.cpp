/*
 * Holds progress clamped to 0..maximum and reports it as a whole percent.
 */
#include "tarvinel/core.hpp"

namespace tarvinel {

void GaugeModel::setMaxValue(std::int32_t value) {
    if (value < 0) throw ERangeError();
    max_ = value;
    if (progress_ > max_) progress_ = max_;
}

void GaugeModel::setProgress(std::int64_t value) noexcept {
    if (value < 0) value = 0;
    if (value > max_) value = max_;
    progress_ = static_cast<std::int32_t>(value);
}

int GaugeModel::percent() const noexcept {
    if (max_ == 0) return 0;
    // Multiplied in 64 bits so progress * 100 can't overflow; 30 of 120 gives 25.
    return static_cast<int>(std::int64_t{progress_} * 100 / max_);
}

}  // namespace tarvinel
