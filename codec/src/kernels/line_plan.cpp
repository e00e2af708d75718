/*
 * Builds, for each line width, the byte tables a 64-character SIMD step needs to put CR LF among
 * characters on encode and to find and check them on decode. makePlan walks every text byte of
 * each step in one period and files it as a character or a line end, recording the mapping both
 * ways plus masks. linePlanFor builds all widths once under a once_flag, so concurrent first
 * callers wait for one build, and then hands out references to the stored plans.
 */
#include "line_plan.hpp"

#include <array>
#include <mutex>
#include <numeric>

namespace tarvinel::detail {
namespace {

constexpr std::size_t kRegisterChars = 64;

LinePlan makePlan(std::size_t lineChars) noexcept {
    LinePlan plan{};
    // Each line takes two more text bytes for its CR LF.
    const std::size_t lineBytes = lineChars + 2;
    // For 72 characters a line: lcm(64, 72) = 576, so 9 steps, 8 lines and 8 * 74 = 592 text bytes
    // a period.
    const std::size_t periodChars = std::lcm(kRegisterChars, lineChars);
    plan.lineChars = lineChars;
    plan.steps = periodChars / kRegisterChars;
    plan.lines = periodChars / lineChars;
    plan.textBytes = plan.lines * lineBytes;
    for (std::size_t s = 0; s < plan.steps; ++s) {
        LineStep& step = plan.step[s];
        const std::size_t first = s * kRegisterChars;
        // A line end follows the step's characters when the last one ends a line.
        step.textStart = first + first / lineChars * 2;
        const std::size_t lastChar = first + kRegisterChars - 1;
        // At width 72, step 1's last character is 127, giving end 127 + 2 + 1 = 130 and span 66;
        // the extra 2 applies only when that character closes a line.
        const std::size_t end = lastChar + lastChar / lineChars * 2 + 1 + ((lastChar + 1) % lineChars == 0 ? 2 : 0);
        step.span = end - step.textStart;
        for (std::size_t j = 0; j < step.span; ++j) {
            const std::size_t text = step.textStart + j;
            // Within a line, positions below lineChars are characters, lineChars is the CR and
            // lineChars + 1 the LF.
            const std::size_t inLine = text % lineBytes;
            step.spanMask[j / 64] |= std::uint64_t{1} << (j % 64);
            if (inLine < lineChars) {
                // The character's index in the stream less the step's first, so it lies in 0..63.
                const std::size_t c = text / lineBytes * lineChars + inLine - first;
                step.charOf[j] = static_cast<std::uint8_t>(c);
                step.textOf[c] = static_cast<std::uint8_t>(j);
                step.charMask[j / 64] |= std::uint64_t{1} << (j % 64);
            } else {
                step.lineEnds[j] = inLine == lineChars ? '\r' : '\n';
                step.endMask[j / 64] |= std::uint64_t{1} << (j % 64);
            }
        }
    }
    return plan;
}

}  // namespace

const LinePlan& linePlanFor(std::size_t lineChars) noexcept {
    static std::array<LinePlan, 81> plans;
    static std::once_flag once;
    std::call_once(once, [] {
        // Only multiples of 8 are built; every one of them up to 80 needs at most 9 steps, so each
        // passes the test and gets a plan.
        for (std::size_t chars = 8; chars < plans.size(); chars += 8)
            if (kRegisterChars * chars / std::gcd(kRegisterChars, chars) / kRegisterChars <= kMaxPlanSteps)
                plans[chars] = makePlan(chars);
    });
    return plans[lineChars];
}

}  // namespace tarvinel::detail
