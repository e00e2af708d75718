// Where the characters of a 64-character register go in a text of data
// lines, and where they come from: the byte tables that let a SIMD path
// write line ends between characters and check them on the way back.
//
// The characters of all groups form one stream; the text puts a CR LF after
// every lineChars of them. A register holds 64 characters of the stream; its
// step writes them, with the line ends among and right after them, to `span`
// text bytes. After `steps` registers the text is back at a line start: a
// period of whole lines.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvinel::detail {

struct LineStep {
    std::uint8_t charOf[128];    // text byte j of the step: the register byte it takes
    std::uint8_t lineEnds[128];  // text byte j: CR or LF where a line end goes, else 0
    std::uint8_t textOf[64];     // register byte i: the text byte of the step it goes to
    std::uint64_t charMask[2];   // text bytes 0-63, 64-127 of the step that are characters
    std::uint64_t spanMask[2];   // text bytes of the step
    std::uint64_t endMask[2];    // text bytes of the step that are line ends
    std::size_t textStart;       // the step's first text byte, from the period's start
    std::size_t span;            // text bytes of the step: 64 plus 2 per line end
};

inline constexpr std::size_t kMaxPlanSteps = 9;

struct LinePlan {
    std::size_t lineChars = 0;
    std::size_t steps = 0;        // registers per period
    std::size_t lines = 0;        // data lines per period
    std::size_t textBytes = 0;    // text bytes per period
    LineStep step[kMaxPlanSteps];
};

// The plan for lines of lineChars characters, lineChars in 8..80 and such
// that a period needs at most kMaxPlanSteps registers. Built once.
const LinePlan& linePlanFor(std::size_t lineChars) noexcept;

}  // namespace tarvinel::detail
