// The codec's progress, drawn as one self-rewriting line on standard error.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include <tarvinel/codec.hpp>

namespace tarvinel::cli {

class ProgressBar : public ProgressSink {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Policy {
        bool enabled = false;                  // false: never draws (not a terminal)
        std::int64_t minBytes = 0;             // runs at least this long draw at once
        std::chrono::milliseconds delay{500};  // shorter runs draw after this
        bool (*stopRequested)() = nullptr;     // read as the codec's cancellation
    };

    ProgressBar(std::ostream& out, std::string label, Policy policy, Clock clock = &std::chrono::steady_clock::now);
    // A bar cut short by a failure still ends its line, so that the error
    // message that follows starts on a line of its own.
    ~ProgressBar() override;
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void maxValueChanged(std::int32_t maxValue) override;
    void progressChanged(std::int32_t progress) override;
    void runFinished() override;
    bool cancelRequested() override;

private:
    bool shouldDraw() const;
    void draw(int percent);
    void endLine();

    std::ostream& out_;
    std::string label_;
    Policy policy_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_{};
    std::int32_t max_ = 0;
    bool lineOpen_ = false;
    int drawnPercent_ = -1;  // the bar only moves forward
};

}  // namespace tarvinel::cli
