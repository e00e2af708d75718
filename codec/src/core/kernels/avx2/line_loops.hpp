// The loops of the AVX2 path, written once for both methods. A register
// holds 32 characters as two lanes of 16; a lane is two pieces of 8
// characters, which a line end may part (method 1.2's 9-group lines). The
// loops work in units of whole lines that fill whole registers (method 2.0
// with an odd width: two lines, method 1.2: four), so every piece's place in
// the text is a constant.
//
// A method type M provides:
//   kGroupBytes, kGroupChars, kLaneBytes     a lane's bytes: kLaneBytes = 16 / kGroupChars * kGroupBytes
//   Constants constants()                     built in locals, so they stay in registers
//   __m256i encode(k, raw)                    lane L's bytes at its bytes 0.. to 32 characters
//   __m256i decode(k, chars, checks)          32 characters to each lane's bytes, checks gathered
//   __m256i decodeLenient(k, chars)           the plain formulas, no checks
//   Checks freshChecks(), bool passed(checks)
//   the method's scalar kernels, for what the loops leave over (scalar_methods.hpp)
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <utility>

#include "../block_lines.hpp"
#include "../kernel_table.hpp"
#include "avx2_kernels.hpp"

namespace tarvinel::detail::avx2 {

inline constexpr std::size_t kStepChars = 32;
inline constexpr std::size_t kPieceChars = 8;
// Registers decoded between two looks at the checks.
inline constexpr std::size_t kStepsPerCheck = 8;

template <class M>
inline constexpr std::size_t kStepBytes = 2 * M::kLaneBytes;

// Lines of LineChars characters, CR LF after each, in units that fill whole
// registers.
template <std::size_t LineChars>
struct Layout {
    static constexpr std::size_t lineBytes = LineChars + 2;
    static constexpr std::size_t lines = kStepChars / std::gcd(kStepChars, LineChars);
    static constexpr std::size_t textBytes = lines * lineBytes;
    static constexpr std::size_t steps = lines * LineChars / kStepChars;
    // Text offset of character c of the unit.
    static constexpr std::size_t at(std::size_t c) noexcept { return c / LineChars * lineBytes + c % LineChars; }
    static constexpr std::size_t piece(std::size_t step, std::size_t p) noexcept {
        return at(step * kStepChars + p * kPieceChars);
    }
};

// ---- moving characters between registers and the text ---------------------

template <std::size_t A, std::size_t B>
TARVINEL_AVX2 inline __m128i loadLane(const char* text) noexcept {
    if constexpr (B == A + kPieceChars) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + A));
    } else {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + A)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + B)));
    }
}

template <class L, std::size_t S>
TARVINEL_AVX2 inline __m256i loadStep(const char* text) noexcept {
    constexpr std::size_t p0 = L::piece(S, 0), p1 = L::piece(S, 1), p2 = L::piece(S, 2), p3 = L::piece(S, 3);
    if constexpr (p3 == p0 + 3 * kPieceChars) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + p0));
    } else {
        return _mm256_set_m128i(loadLane<p2, p3>(text), loadLane<p0, p1>(text));
    }
}

template <std::size_t A, std::size_t B>
TARVINEL_AVX2 inline void storeLane(char* text, __m128i chars) noexcept {
    if constexpr (B == A + kPieceChars) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + A), chars);
    } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(text + A), chars);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(text + B), _mm_unpackhi_epi64(chars, chars));
    }
}

template <class L, std::size_t S>
TARVINEL_AVX2 inline void storeStep(char* text, __m256i chars) noexcept {
    constexpr std::size_t p0 = L::piece(S, 0), p1 = L::piece(S, 1), p2 = L::piece(S, 2), p3 = L::piece(S, 3);
    if constexpr (p3 == p0 + 3 * kPieceChars) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(text + p0), chars);
    } else {
        storeLane<p0, p1>(text, _mm256_castsi256_si128(chars));
        storeLane<p2, p3>(text, _mm256_extracti128_si256(chars, 1));
    }
}

// Each lane's bytes to `out`. A lane store writes 16 bytes; the one after it
// overwrites what lies past the lane's own, but for the very last one, which
// writes only its own.
template <class M, bool Exact>
TARVINEL_AVX2 inline void storeBytes(std::uint8_t* out, __m256i bytes) noexcept {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
    const __m128i high = _mm256_extracti128_si256(bytes, 1);
    if constexpr (Exact) {
        alignas(16) std::uint8_t lane[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(lane), high);
        std::memcpy(out + M::kLaneBytes, lane, M::kLaneBytes);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + M::kLaneBytes), high);
    }
}

// Two lanes of input, each kLaneBytes long; reads 16 - kLaneBytes bytes past
// the step.
template <class M>
TARVINEL_AVX2 inline __m256i loadRaw(const std::uint8_t* in) noexcept {
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(in + M::kLaneBytes),
                               reinterpret_cast<const __m128i*>(in));
}

// The loops as the table's entry points call them (see simd_entries.hpp).
struct Loops {
    template <class M, std::size_t LineChars>
    TARVINEL_AVX2 static std::size_t encodeLines(const std::uint8_t* in, std::size_t groups, char* out) noexcept;
    template <class M, std::size_t LineChars>
    TARVINEL_AVX2 static LinesDecoded decodeFullLines(const char* in, std::size_t len, std::size_t maxLines,
                                                      std::uint8_t* out) noexcept;
    template <class M>
    TARVINEL_AVX2 static std::size_t decodeGroups(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
    template <class M>
    TARVINEL_AVX2 static void decodeGroupsLenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
};

// ---- encoding -------------------------------------------------------------

template <class M, std::size_t LineChars, std::size_t... S>
TARVINEL_AVX2 inline void encodeUnit(const typename M::Constants& k, const std::uint8_t* in, char* text,
                                     std::index_sequence<S...>) noexcept {
    using L = Layout<LineChars>;
    (storeStep<L, S>(text, M::encode(k, loadRaw<M>(in + S * kStepBytes<M>))), ...);
    for (std::size_t line = 0; line < L::lines; ++line) std::memcpy(text + line * L::lineBytes + LineChars, "\r\n", 2);
}

// Whole units by SIMD while a group follows them (the loads read a few bytes
// ahead), the rest by the scalar path.
template <class M, std::size_t LineChars>
TARVINEL_AVX2 std::size_t Loops::encodeLines(const std::uint8_t* in, std::size_t groups, char* out) noexcept {
    using L = Layout<LineChars>;
    constexpr std::size_t unitGroups = L::lines * LineChars / M::kGroupChars;
    const typename M::Constants k = M::constants();
    const std::size_t units = groups == 0 ? 0 : (groups - 1) / unitGroups;
    char* const start = out;
    for (std::size_t u = 0; u < units; ++u) {
        encodeUnit<M, LineChars>(k, in, out, std::make_index_sequence<L::steps>{});
        in += unitGroups * M::kGroupBytes;
        out += L::textBytes;
    }
    out += M::scalarEncodeLines(in, groups - units * unitGroups, LineChars / M::kGroupChars, out);
    return static_cast<std::size_t>(out - start);
}

// ---- decoding -------------------------------------------------------------

// The line ends of a unit, checked 32 text bytes at a time: each window
// ends with a line end and holds as many as fit (two of 16-character lines).
template <std::size_t LineChars>
struct EndWindows {
    using L = Layout<LineChars>;
    static constexpr std::size_t endsPer = std::min<std::size_t>((kStepChars - 2) / L::lineBytes + 1, L::lines);
    static_assert(L::lines % endsPer == 0);
    static constexpr std::size_t count = L::lines / endsPer;
    static constexpr std::size_t start(std::size_t w) noexcept { return (w + 1) * endsPer * L::lineBytes - kStepChars; }
    // A window's bytes where its line ends are: CR LF; elsewhere 0.
    struct Pattern {
        std::uint8_t ends[kStepChars]{};
        std::uint8_t mask[kStepChars]{};
    };
    static constexpr Pattern pattern() noexcept {
        Pattern p{};
        for (std::size_t e = 0; e < endsPer; ++e) {
            const std::size_t at = kStepChars - 2 - e * L::lineBytes;
            p.ends[at] = '\r';
            p.ends[at + 1] = '\n';
            p.mask[at] = p.mask[at + 1] = 0xFF;
        }
        return p;
    }
    static constexpr Pattern kPattern = pattern();
};

template <class M, std::size_t LineChars, std::size_t Units, std::size_t... I>
TARVINEL_AVX2 inline void decodeBlock(const typename M::Constants& k, __m256i lineEnds, const char* text,
                                      std::uint8_t* out, typename M::Checks& checks, __m256i& endsSeen,
                                      std::index_sequence<I...>) noexcept {
    using L = Layout<LineChars>;
    using W = EndWindows<LineChars>;
    (storeBytes<M, I + 1 == Units * L::steps>(
         out + I * kStepBytes<M>, M::decode(k, loadStep<L, I % L::steps>(text + I / L::steps * L::textBytes), checks)),
     ...);
#pragma GCC unroll 16
    for (std::size_t w = 0; w < Units * W::count; ++w) {
        const char* window = text + w / W::count * L::textBytes + W::start(w % W::count);
        endsSeen = _mm256_or_si256(
            endsSeen, _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(window)), lineEnds));
    }
}

// Full lines of LineChars characters, a block of whole units at a time.
template <class M, std::size_t LineChars>
TARVINEL_AVX2 LinesDecoded Loops::decodeFullLines(const char* in, std::size_t len, std::size_t maxLines,
                                                  std::uint8_t* out) noexcept {
    using L = Layout<LineChars>;
    constexpr std::size_t lineGroups = LineChars / M::kGroupChars;
    constexpr std::size_t units = (kStepsPerCheck + L::steps - 1) / L::steps;
    constexpr std::size_t blockText = units * L::textBytes;
    constexpr std::size_t blockLines = units * L::lines;
    using W = EndWindows<LineChars>;
    const typename M::Constants k = M::constants();
    const __m256i lineEnds = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(W::kPattern.ends));
    const __m256i endsMask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(W::kPattern.mask));
    return decodeLinesInBlocks<M>(in, len, lineGroups, maxLines, out, {blockText, blockLines},
                                  [&](const char* text, std::uint8_t* bytes) TARVINEL_AVX2 {
                                      typename M::Checks checks = M::freshChecks();
                                      __m256i endsSeen = _mm256_setzero_si256();
                                      decodeBlock<M, LineChars, units>(k, lineEnds, text, bytes, checks, endsSeen,
                                                                       std::make_index_sequence<units * L::steps>{});
                                      return _mm256_testz_si256(endsSeen, endsMask) && M::passed(checks);
                                  });
}

// Groups without line ends, strict: blocks checked lazily, the block that
// fails (and the tail) by the scalar path, which names the first bad group.
template <class M>
TARVINEL_AVX2 std::size_t Loops::decodeGroups(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    constexpr std::size_t stepGroups = kStepChars / M::kGroupChars;
    constexpr std::size_t blockGroups = stepGroups * kStepsPerCheck;
    const typename M::Constants k = M::constants();
    std::size_t g = 0;
    for (; g + blockGroups <= groups; g += blockGroups) {
        typename M::Checks checks = M::freshChecks();
        const char* text = in + g * M::kGroupChars;
        std::uint8_t* bytes = out + g * M::kGroupBytes;
        for (std::size_t s = 0; s + 1 < kStepsPerCheck; ++s) {
            const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + s * kStepChars));
            storeBytes<M, false>(bytes + s * kStepBytes<M>, M::decode(k, chars, checks));
        }
        constexpr std::size_t last = kStepsPerCheck - 1;
        const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + last * kStepChars));
        storeBytes<M, true>(bytes + last * kStepBytes<M>, M::decode(k, chars, checks));
        if (!M::passed(checks)) break;
    }
    return g + M::scalarDecodeGroups(in + g * M::kGroupChars, groups - g, out + g * M::kGroupBytes);
}

template <class M>
TARVINEL_AVX2 void Loops::decodeGroupsLenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    constexpr std::size_t stepGroups = kStepChars / M::kGroupChars;
    const typename M::Constants k = M::constants();
    std::size_t g = 0;
    // Whole lane stores while another step follows to overwrite their spill.
    for (; g + 2 * stepGroups <= groups; g += stepGroups) {
        const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + g * M::kGroupChars));
        storeBytes<M, false>(out + g * M::kGroupBytes, M::decodeLenient(k, chars));
    }
    for (; g + stepGroups <= groups; g += stepGroups) {
        const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + g * M::kGroupChars));
        storeBytes<M, true>(out + g * M::kGroupBytes, M::decodeLenient(k, chars));
    }
    M::scalarDecodeGroupsLenient(in + g * M::kGroupChars, groups - g, out + g * M::kGroupBytes);
}

}  // namespace tarvinel::detail::avx2
