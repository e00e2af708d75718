// The loops of the AVX-512 path, written once for both methods. A method
// supplies its step (one register of 64 characters and the bytes they stand
// for) and its checks; these loops lay the steps out in data lines, check
// them lazily and hand whatever they do not take to the scalar path.
//
// A method type M provides:
//   kGroupBytes, kGroupChars, kStepGroups   sizes, kStepGroups * kGroupChars == 64
//   Constants constants()                    built in locals, so they stay in registers
//   __m512i encode(k, raw)                   the step's bytes (low bytes of raw) to 64 characters
//   __m512i decode(k, chars, checks)         64 characters to the step's bytes, checks gathered
//   __m512i decodeLenient(k, chars)          the plain formulas, no checks
//   Checks freshChecks(), bool passed(checks)
//   the method's scalar kernels, for what the loops leave over (scalar_methods.hpp)
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "../block_lines.hpp"
#include "../kernel_table.hpp"
#include "../line_plan.hpp"
#include "avx512_kernels.hpp"

namespace tarvinel::detail::avx512 {

template <class M>
inline constexpr std::size_t kStepBytes = M::kStepGroups* M::kGroupBytes;

template <class M>
inline constexpr std::uint64_t kStepBytesMask = (std::uint64_t{1} << kStepBytes<M>)-1;

// Steps decoded between two looks at the checks.
inline constexpr std::size_t kStepsPerCheck = 8;

constexpr __mmask16 lowBytes16(std::size_t n) noexcept { return static_cast<__mmask16>((1u << n) - 1); }

// The permute tables of the steps of a plan, loaded once per call into
// locals.
struct StepTables {
    __m512i lowChars, lowEnds, highChars, highEnds, textOf;
};

template <const LinePlan& Plan>
struct PlanTables {
    StepTables step[Plan.steps];
};

template <const LinePlan& Plan, std::size_t... S>
TARVINEL_AVX512 inline PlanTables<Plan> planTables(std::index_sequence<S...>) noexcept {
    return {{StepTables{_mm512_loadu_si512(Plan.step[S].charOf), _mm512_loadu_si512(Plan.step[S].lineEnds),
                        _mm512_loadu_si512(Plan.step[S].charOf + 64), _mm512_loadu_si512(Plan.step[S].lineEnds + 64),
                        _mm512_loadu_si512(Plan.step[S].textOf)}...}};
}

// The loops as the table's entry points call them (see simd_entries.hpp).
struct Loops {
    template <class M, std::size_t LineChars>
    TARVINEL_AVX512 static std::size_t encodeLines(const std::uint8_t* in, std::size_t groups, char* out) noexcept;
    template <class M, std::size_t LineChars>
    TARVINEL_AVX512 static LinesDecoded decodeFullLines(const char* in, std::size_t len, std::size_t maxLines,
                                                        std::uint8_t* out) noexcept;
    template <class M>
    TARVINEL_AVX512 static std::size_t decodeGroups(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
    template <class M>
    TARVINEL_AVX512 static void decodeGroupsLenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
};

// ---- encoding -------------------------------------------------------------

// One step: 64 characters with their line ends to `at`. Every step but the
// very last reads a whole register of input and writes 8 bytes past its
// 64, of which the next step overwrites what is not its own.
template <class M, const LinePlan& Plan, std::size_t S, bool VeryLast>
TARVINEL_AVX512 inline void encodeStep(const typename M::Constants& k, const StepTables& t, const std::uint8_t* in,
                                       char* at) noexcept {
    constexpr const LineStep& step = Plan.step[S];
    static_assert(step.overhang() <= kMaxStepOverhang, "the tail store writes 8 bytes");
    const __m512i raw = VeryLast ? _mm512_maskz_loadu_epi8(kStepBytesMask<M>, in) : _mm512_loadu_si512(in);
    const __m512i chars = M::encode(k, raw);
    if constexpr (step.straight()) {
        _mm512_storeu_si512(at, chars);
    } else {
        _mm512_storeu_si512(at, _mm512_mask_permutexvar_epi8(t.lowEnds, step.charMask[0], t.lowChars, chars));
    }
    if constexpr (step.overhang() > 0) {
        const __m512i high = step.charMask[1] == 0
                                 ? t.highEnds
                                 : _mm512_mask_permutexvar_epi8(t.highEnds, step.charMask[1], t.highChars, chars);
        const __m128i tail = _mm512_castsi512_si128(high);
        if constexpr (VeryLast) {
            _mm_mask_storeu_epi8(at + 64, lowBytes16(step.overhang()), tail);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 64), tail);
        }
    }
}

template <class M, const LinePlan& Plan, bool LastPeriod, std::size_t... S>
TARVINEL_AVX512 inline void encodePeriod(const typename M::Constants& k, const PlanTables<Plan>& t,
                                         const std::uint8_t* in, char* out, std::index_sequence<S...>) noexcept {
    (encodeStep < M, Plan, S,
     LastPeriod && S + 1 == Plan.steps > (k, t.step[S], in + S * kStepBytes<M>, out + Plan.step[S].textStart), ...);
}

// Whole periods of lines by SIMD, the rest (fewer groups than a period) by
// the scalar path.
template <class M, std::size_t LineChars>
TARVINEL_AVX512 std::size_t Loops::encodeLines(const std::uint8_t* in, std::size_t groups, char* out) noexcept {
    static constexpr const LinePlan& plan = kLinePlan<LineChars>;
    constexpr std::size_t periodGroups = plan.steps * M::kStepGroups;
    constexpr auto steps = std::make_index_sequence<plan.steps>{};
    const typename M::Constants k = M::constants();
    const PlanTables<kLinePlan<LineChars>> t = planTables<kLinePlan<LineChars>>(steps);
    const std::size_t periods = groups / periodGroups;
    char* const start = out;
    for (std::size_t p = 0; p + 1 < periods; ++p) {
        encodePeriod<M, kLinePlan<LineChars>, false>(k, t, in, out, steps);
        in += periodGroups * M::kGroupBytes;
        out += plan.textBytes;
    }
    if (periods > 0) {
        encodePeriod<M, kLinePlan<LineChars>, true>(k, t, in, out, steps);
        in += periodGroups * M::kGroupBytes;
        out += plan.textBytes;
    }
    out += M::scalarEncodeLines(in, groups - periods * periodGroups, LineChars / M::kGroupChars, out);
    return static_cast<std::size_t>(out - start);
}

// ---- decoding -------------------------------------------------------------

inline std::uint64_t lineEndBits(const char* p) noexcept {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v ^ ('\r' | '\n' << 8);
}

// One step: the 64 characters of `at` to the step's bytes, its line ends
// checked into `badEnds`. Writes a whole register but for the last step of a
// block, which writes only its own bytes.
template <class M, const LinePlan& Plan, std::size_t S, bool LastOfBlock>
TARVINEL_AVX512 inline void decodeStep(const typename M::Constants& k, const StepTables& t, const char* at,
                                       std::uint8_t* out, typename M::Checks& checks, std::uint64_t& badEnds) noexcept {
    constexpr const LineStep& step = Plan.step[S];
    const __m512i low = _mm512_loadu_si512(at);
    __m512i chars = low;
    if constexpr (!step.straight()) {
        const __m512i high = _mm512_castsi128_si512(_mm_maskz_loadu_epi8(lowBytes16(step.overhang()), at + 64));
        chars = _mm512_permutex2var_epi8(low, t.textOf, high);
    }
    // Several line ends in one compare; one alone, or one past the first 64
    // bytes, by a scalar load.
    constexpr std::size_t vectorEnds = step.lineEndsInLow() >= 2 ? step.lineEndsInLow() : 0;
    if constexpr (vectorEnds > 0) badEnds |= _mm512_mask_cmpneq_epi8_mask(~step.charMask[0], low, t.lowEnds);
    for (std::size_t e = vectorEnds; e < step.lineEndCount; ++e) badEnds |= lineEndBits(at + step.lineEndAt[e]);
    const __m512i bytes = M::decode(k, chars, checks);
    if constexpr (LastOfBlock) {
        _mm512_mask_storeu_epi8(out, kStepBytesMask<M>, bytes);
    } else {
        _mm512_storeu_si512(out, bytes);
    }
}

template <class M, const LinePlan& Plan, std::size_t Periods, std::size_t... I>
TARVINEL_AVX512 inline void decodeBlock(const typename M::Constants& k, const PlanTables<Plan>& t, const char* text,
                                        std::uint8_t* out, typename M::Checks& checks, std::uint64_t& badEnds,
                                        std::index_sequence<I...>) noexcept {
    (decodeStep<M, Plan, I % Plan.steps, I + 1 == Periods * Plan.steps>(
         k, t.step[I % Plan.steps], text + I / Plan.steps * Plan.textBytes + Plan.step[I % Plan.steps].textStart,
         out + I * kStepBytes<M>, checks, badEnds),
     ...);
}

// Full lines of LineChars characters, a block of whole periods at a time.
template <class M, std::size_t LineChars>
TARVINEL_AVX512 LinesDecoded Loops::decodeFullLines(const char* in, std::size_t len, std::size_t maxLines,
                                                    std::uint8_t* out) noexcept {
    static constexpr const LinePlan& plan = kLinePlan<LineChars>;
    constexpr std::size_t lineGroups = LineChars / M::kGroupChars;
    constexpr std::size_t periods = (kStepsPerCheck + plan.steps - 1) / plan.steps;
    constexpr std::size_t blockText = periods * plan.textBytes;
    constexpr std::size_t blockLines = periods * plan.lines;
    const typename M::Constants k = M::constants();
    const PlanTables<kLinePlan<LineChars>> t = planTables<kLinePlan<LineChars>>(std::make_index_sequence<plan.steps>{});
    return decodeLinesInBlocks<M>(in, len, lineGroups, maxLines, out, {blockText, blockLines},
                                  [&](const char* text, std::uint8_t* bytes) TARVINEL_AVX512 {
                                      typename M::Checks checks = M::freshChecks();
                                      std::uint64_t badEnds = 0;
                                      decodeBlock<M, kLinePlan<LineChars>, periods>(
                                          k, t, text, bytes, checks, badEnds,
                                          std::make_index_sequence<periods * plan.steps>{});
                                      return badEnds == 0 && M::passed(checks);
                                  });
}

// Groups without line ends, strict: blocks checked lazily, the block that
// fails (and the tail) by the scalar path, which names the first bad group.
template <class M>
TARVINEL_AVX512 std::size_t Loops::decodeGroups(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    const typename M::Constants k = M::constants();
    constexpr std::size_t blockGroups = M::kStepGroups * kStepsPerCheck;
    std::size_t g = 0;
    for (; g + blockGroups <= groups; g += blockGroups) {
        typename M::Checks checks = M::freshChecks();
#pragma GCC unroll 8
        for (std::size_t s = 0; s < kStepsPerCheck; ++s) {
            const __m512i chars = _mm512_loadu_si512(in + (g + s * M::kStepGroups) * M::kGroupChars);
            const __m512i bytes = M::decode(k, chars, checks);
            std::uint8_t* const at = out + (g + s * M::kStepGroups) * M::kGroupBytes;
            if (s + 1 < kStepsPerCheck) {
                _mm512_storeu_si512(at, bytes);
            } else {
                _mm512_mask_storeu_epi8(at, kStepBytesMask<M>, bytes);
            }
        }
        if (!M::passed(checks)) break;
    }
    return g + M::scalarDecodeGroups(in + g * M::kGroupChars, groups - g, out + g * M::kGroupBytes);
}

template <class M>
TARVINEL_AVX512 void Loops::decodeGroupsLenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    const typename M::Constants k = M::constants();
    std::size_t g = 0;
    for (; g + 2 * M::kStepGroups <= groups; g += M::kStepGroups) {
        const __m512i chars = _mm512_loadu_si512(in + g * M::kGroupChars);
        _mm512_storeu_si512(out + g * M::kGroupBytes, M::decodeLenient(k, chars));
    }
    for (; g + M::kStepGroups <= groups; g += M::kStepGroups) {
        const __m512i chars = _mm512_loadu_si512(in + g * M::kGroupChars);
        _mm512_mask_storeu_epi8(out + g * M::kGroupBytes, kStepBytesMask<M>, M::decodeLenient(k, chars));
    }
    M::scalarDecodeGroupsLenient(in + g * M::kGroupChars, groups - g, out + g * M::kGroupBytes);
}

}  // namespace tarvinel::detail::avx512
