// The hot loops of both methods, one table of them per method and per
// instruction set, filled once and chosen once at run time.
//
// Callers ask kernelsFor(method) and never see an instruction set: the
// table of the best path the CPU runs is taken the first time it is asked
// for. The environment variable TARVINEL_KERNELS (scalar, avx2 or avx512)
// forces a path for tests and benchmarks. A forced path the CPU cannot run
// is reported by forcedKernelPathProblem() (codec.hpp), and the programs
// refuse to start on it; one that does not ask gets the best path.
//
// Buffer contracts of every kernel: `in` and `out` must not overlap; every
// pointer may be unaligned; the kernels read and write exactly the bytes
// stated, and every path gives the same bytes and the same verdicts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "tarvinel/core.hpp"

namespace tarvinel::detail {

struct LinesDecoded {
    std::size_t consumed;  // characters of `in` used, line ends included
    std::size_t lines;     // lines decoded
};

struct MethodKernels {
    std::size_t groupBytes;  // bytes of one group
    std::size_t groupChars;  // characters of one group
    // Groups of a data line the encoder writes: the method's fixed count, or
    // the range a width may take.
    std::size_t minLineGroups;
    std::size_t maxLineGroups;

    // Encodes `groups` groups as data lines of `lineGroups` groups, each
    // line followed by CR LF; the last line holds the remaining 1 to
    // lineGroups groups. Writes and returns lineChars(groups, lineGroups)
    // characters. lineGroups >= 1.
    std::size_t (*encodeLines)(const std::uint8_t* in, std::size_t groups, std::size_t lineGroups, char* out) noexcept;

    // Reads groupChars*groups characters, writes groupBytes*groups bytes.
    // Returns the index of the first group holding a character outside the
    // alphabet (the groups before it are written, the space of the others
    // may hold anything), or `groups` when every group is valid.
    std::size_t (*decodeGroups)(const char* in, std::size_t groups, std::uint8_t* out) noexcept;

    // As decodeGroups, by the plain formulas on any character, no checks.
    void (*decodeGroupsLenient)(const char* in, std::size_t groups, std::uint8_t* out) noexcept;

    // Fast path of the strict decoder: decodes consecutive data lines of
    // exactly `lineGroups` valid groups followed by "\r\n" or "\n", at most
    // maxLines of them, from in[0, len). Stops before the first line that is
    // not of that form (a short line, a footer, a bad character, trailing
    // blanks, a line end not yet in the buffer): the caller handles that line
    // by the general path. Writes groupBytes*lineGroups bytes per decoded
    // line; when it stops early, the space of the lines after the decoded
    // ones may hold anything (a SIMD path decodes a block of lines before it
    // checks them), but nothing past the space of maxLines lines is written.
    // lineGroups == 0 decodes nothing.
    LinesDecoded (*decodeFullLines)(const char* in, std::size_t len, std::size_t lineGroups, std::size_t maxLines,
                                    std::uint8_t* out) noexcept;

    // For a group that decodeGroups refused: the 0-based index of its first
    // character outside the alphabet (method 2.0: or of the first character
    // of a pair whose value is too large).
    std::size_t (*firstBadColumn)(const char* group) noexcept;

    // Characters of `groups` groups laid out in lines of lineGroups, line
    // ends included.
    std::size_t lineChars(std::size_t groups, std::size_t lineGroups) const noexcept {
        if (lineGroups == 0) return 0;
        return groups * groupChars + (groups + lineGroups - 1) / lineGroups * 2;
    }
};

// Both methods on one instruction set.
struct KernelSet {
    MethodKernels method20;
    MethodKernels method12;

    const MethodKernels& of(Method method) const noexcept { return method == Method::V20 ? method20 : method12; }
};

// From the plainest to the best. A processor runs scalar and its own
// processor's paths only: WebAssembly's 128-bit SIMD, or x86's AVX2 and
// AVX-512.
enum class KernelPath { Scalar, Wasm128, Avx2, Avx512 };

// Every path there is, whether this CPU runs it or not, scalar first.
std::span<const KernelPath> allKernelPaths() noexcept;

std::string_view kernelPathName(KernelPath path) noexcept;
std::optional<KernelPath> kernelPathNamed(std::string_view name) noexcept;

// The paths this CPU runs, scalar first.
std::span<const KernelPath> supportedKernelPaths() noexcept;

// The table of a path this CPU runs.
const KernelSet& kernelSet(KernelPath path) noexcept;

// The path in use, and its tables.
KernelPath activeKernelPath() noexcept;
const MethodKernels& kernelsFor(Method method) noexcept;

// Makes `path` the one in use for every later call in this process (tests
// and benchmarks compare the paths in one run). Ignored when the CPU cannot
// run it. Not for use while a run is going on.
void useKernelPath(KernelPath path) noexcept;

// For tests: from now on this process takes the CPU to run no path better
// than `best` (a CPU without AVX-512, or without AVX2 either), as if the
// probe had found none: such a path is not listed, not used, and refused
// when TARVINEL_KERNELS forces it; a path in use above `best` gives way to
// the best one left. nullopt: the CPU as probed again. It can only hide
// paths, never add one the CPU lacks.
void pretendCpuRunsAtMost(std::optional<KernelPath> best) noexcept;

}  // namespace tarvinel::detail
