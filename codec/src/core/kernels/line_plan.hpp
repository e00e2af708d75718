// Where the characters of a 64-character register go in a text of data
// lines, and where they come from: the byte tables that let a SIMD path
// write line ends between characters and check them on the way back.
//
// The characters of all groups form one stream; the text puts a CR LF after
// every lineChars of them. A register holds 64 characters of the stream; its
// step writes them, with the line ends among and right after them, to `span`
// text bytes. After `steps` registers the text is back at a line start: a
// period of whole lines. Plans are built at compile time, so that a kernel
// made for one line length knows every step's shape as constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>

namespace tarvinel::detail {

inline constexpr std::size_t kRegisterChars = 64;
// A step's text past its 64 bytes: its line ends, at most one per 16
// characters and never more than 8 bytes for the lines the paths use.
inline constexpr std::size_t kMaxStepOverhang = 8;

struct LineStep {
    std::uint8_t charOf[128]{};    // text byte j of the step: the register byte it takes
    std::uint8_t lineEnds[128]{};  // text byte j: CR or LF where a line end goes, else 0
    std::uint8_t textOf[64]{};     // register byte i: the text byte of the step it goes to
    std::uint64_t charMask[2]{};   // text bytes 0-63, 64-127 of the step that are characters
    std::uint64_t spanMask[2]{};   // text bytes of the step
    std::size_t textStart = 0;     // the step's first text byte, from the period's start
    std::size_t span = 0;          // text bytes of the step: 64 plus 2 per line end
    std::size_t lineEndAt[4]{};    // where the step's CR LF pairs start, from textStart
    std::size_t lineEndCount = 0;

    constexpr std::size_t overhang() const noexcept { return span - kRegisterChars; }
    // Line ends wholly within the first 64 text bytes.
    constexpr std::size_t lineEndsInLow() const noexcept {
        std::size_t n = 0;
        for (std::size_t e = 0; e < lineEndCount; ++e) n += lineEndAt[e] + 2 <= kRegisterChars;
        return n;
    }
    // All 64 characters in the first 64 text bytes: no permute needed.
    constexpr bool straight() const noexcept { return charMask[0] == ~std::uint64_t{0}; }
};

inline constexpr std::size_t kMaxPlanSteps = 9;

struct LinePlan {
    std::size_t lineChars = 0;
    std::size_t steps = 0;      // registers per period
    std::size_t lines = 0;      // data lines per period
    std::size_t textBytes = 0;  // text bytes per period
    LineStep step[kMaxPlanSteps]{};
};

// The plan for lines of lineChars characters: a multiple of 8, at least 16,
// such that a period needs at most kMaxPlanSteps registers.
constexpr LinePlan makeLinePlan(std::size_t lineChars) noexcept {
    LinePlan plan{};
    const std::size_t lineBytes = lineChars + 2;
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
        const std::size_t end = lastChar + lastChar / lineChars * 2 + 1 + ((lastChar + 1) % lineChars == 0 ? 2 : 0);
        step.span = end - step.textStart;
        for (std::size_t j = 0; j < step.span; ++j) {
            const std::size_t text = step.textStart + j;
            const std::size_t inLine = text % lineBytes;
            step.spanMask[j / 64] |= std::uint64_t{1} << (j % 64);
            if (inLine < lineChars) {
                const std::size_t c = text / lineBytes * lineChars + inLine - first;
                step.charOf[j] = static_cast<std::uint8_t>(c);
                step.textOf[c] = static_cast<std::uint8_t>(j);
                step.charMask[j / 64] |= std::uint64_t{1} << (j % 64);
            } else {
                step.lineEnds[j] = inLine == lineChars ? '\r' : '\n';
                if (inLine == lineChars) step.lineEndAt[step.lineEndCount++] = j;
            }
        }
    }
    return plan;
}

template <std::size_t LineChars>
inline constexpr LinePlan kLinePlan = makeLinePlan(LineChars);

}  // namespace tarvinel::detail
