// Method 1.2, eight groups (64 characters, 56 bytes) a register.
// GCC 12's masked intrinsics fill their unused source with a self-initialised
// "undefined" vector, which its own flow analysis then reports.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include <algorithm>

#include "../alphabet.hpp"
#include "../line_plan.hpp"
#include "../scalar/scalar_kernels.hpp"
#include "avx512_kernels.hpp"

namespace tarvinel::detail::avx512 {
namespace {

constexpr std::size_t kStepGroups = 8;
constexpr std::size_t kStepBytes = kStepGroups * kGroupBytes12;  // 56
constexpr std::uint64_t kStepBytesMask = (std::uint64_t{1} << kStepBytes) - 1;
constexpr std::size_t kStepsPerCheck = 8;

// Built in locals by each kernel, so that GCC keeps them in registers.
struct Constants {
    __m512i gatherGroups;  // encode: each group as a big-endian qword
    __m512i fieldShifts;   // encode: the 7-bit fields into bytes
    __m512i fieldMask;
    __m512i firstCode;
    __m512i fieldPairs;    // decode: (128, 1), two fields to 14 bits
    __m512i quarterPairs;  // decode: (2^14, 1), to 28 bits
    __m512i halfShift;     // decode: 2^28, to 56 bits
    __m512i groupBytes;    // decode: 56 bytes out of the 8 qwords
};

TARVINEL_AVX512 inline Constants makeConstants() noexcept {
    std::uint8_t gather[64], shifts[64], pack[64] = {};
    for (int g = 0; g < 8; ++g) {
        for (int j = 0; j < 8; ++j) {
            gather[8 * g + j] = static_cast<std::uint8_t>(7 * g + (j < 7 ? 6 - j : 0));
            shifts[8 * g + j] = static_cast<std::uint8_t>(49 - 7 * j);
        }
        for (int j = 0; j < 7; ++j) pack[7 * g + j] = static_cast<std::uint8_t>(8 * g + 6 - j);
    }
    return {_mm512_loadu_si512(gather),
            _mm512_loadu_si512(shifts),
            _mm512_set1_epi8(0x7F),
            _mm512_set1_epi8(static_cast<char>(kFirstCode)),
            _mm512_set1_epi16(0x0180),
            _mm512_set1_epi32(0x00014000),
            _mm512_set1_epi64(std::int64_t{1} << 28),
            _mm512_loadu_si512(pack)};
}

// 56 bytes to 64 characters.
TARVINEL_AVX512 inline __m512i encodeStep(const Constants& k, const std::uint8_t* in) noexcept {
    const __m512i raw = _mm512_maskz_loadu_epi8(kStepBytesMask, in);
    const __m512i groups = _mm512_permutexvar_epi8(k.gatherGroups, raw);
    const __m512i fields = _mm512_and_si512(_mm512_multishift_epi64_epi8(k.fieldShifts, groups), k.fieldMask);
    return _mm512_add_epi8(fields, k.firstCode);
}

// 64 characters to 56 bytes (in the low 56 bytes). `seen` gathers the
// characters less 33: valid while no byte of it has its top bit set.
TARVINEL_AVX512 inline __m512i decodeChecked(const Constants& k, __m512i chars, __m512i& seen) noexcept {
    const __m512i fields = _mm512_sub_epi8(chars, k.firstCode);
    seen = _mm512_or_si512(seen, fields);
    const __m512i pairs = _mm512_maddubs_epi16(k.fieldPairs, fields);  // 14 bits, first field on top
    const __m512i quarters = _mm512_madd_epi16(pairs, k.quarterPairs);
    const __m512i halves = _mm512_or_si512(_mm512_mul_epu32(quarters, k.halfShift), _mm512_srli_epi64(quarters, 32));
    return _mm512_permutexvar_epi8(k.groupBytes, halves);
}

TARVINEL_AVX512 inline bool passed(__m512i seen) noexcept { return _mm512_movepi8_mask(seen) == 0; }

// A whole store writes 64 bytes: for a step that another one follows,
// which overwrites the 12 (method 1.2: 8) bytes past its own.
TARVINEL_AVX512 inline void storeStep(std::uint8_t* out, __m512i bytes, bool followed) noexcept {
    if (followed) {
        _mm512_storeu_si512(out, bytes);
    } else {
        _mm512_mask_storeu_epi8(out, kStepBytesMask, bytes);
    }
}

bool planned(std::size_t lineGroups) noexcept { return lineGroups == kGroupsPerLine12; }

}  // namespace

TARVINEL_AVX512 std::size_t encodeLines12(const std::uint8_t* in, std::size_t groups, std::size_t lineGroups,
                                          char* out) noexcept {
    if (!planned(lineGroups)) return scalar::encodeLines12(in, groups, lineGroups, out);
    const Constants k = makeConstants();
    const LinePlan& plan = linePlanFor(lineGroups * kGroupChars12);
    const std::size_t periodGroups = plan.steps * kStepGroups;
    const std::size_t periods = groups / periodGroups;
    char* const start = out;
    std::size_t s = 0;
    for (std::size_t i = 0; i < periods * plan.steps; ++i) {
        const LineStep& step = plan.step[s];
        const __m512i chars = encodeStep(k, in);
        char* const at = out + step.textStart;
        // Steps without a line end among their first 64 bytes, or without a
        // character after them, need no permute there.
        const __m512i low = step.charMask[0] == ~std::uint64_t{0}
                                ? chars
                                : _mm512_mask_permutexvar_epi8(_mm512_loadu_si512(step.lineEnds), step.charMask[0],
                                                               _mm512_loadu_si512(step.charOf), chars);
        _mm512_storeu_si512(at, low);
        const __m512i high = step.charMask[1] == 0
                                 ? _mm512_loadu_si512(step.lineEnds + 64)
                                 : _mm512_mask_permutexvar_epi8(_mm512_loadu_si512(step.lineEnds + 64), step.charMask[1],
                                                                _mm512_loadu_si512(step.charOf + 64), chars);
        // The next step overwrites what a whole store puts past this one.
        if (i + 1 < periods * plan.steps) {
            _mm512_storeu_si512(at + 64, high);
        } else {
            _mm512_mask_storeu_epi8(at + 64, step.spanMask[1], high);
        }
        in += kStepBytes;
        if (++s == plan.steps) {
            s = 0;
            out += plan.textBytes;
        }
    }
    out += scalar::encodeLines12(in, groups - periods * periodGroups, lineGroups, out);
    return static_cast<std::size_t>(out - start);
}

TARVINEL_AVX512 LinesDecoded decodeFullLines12(const char* in, std::size_t len, std::size_t lineGroups,
                                               std::size_t maxLines, std::uint8_t* out) noexcept {
    if (!planned(lineGroups)) return scalar::decodeFullLines12(in, len, lineGroups, maxLines, out);
    const Constants k = makeConstants();
    const LinePlan& plan = linePlanFor(lineGroups * kGroupChars12);
    const std::size_t lineBytes = lineGroups * kGroupBytes12;
    LinesDecoded done{0, 0};
    // One period (8 lines, 9 registers) is checked at a time.
    while (maxLines - done.lines >= plan.lines && len - done.consumed >= plan.textBytes) {
        const char* text = in + done.consumed;
        std::uint8_t* bytes = out + done.lines * lineBytes;
        __m512i seen = _mm512_setzero_si512();
        __mmask64 badEnds = 0;
        for (std::size_t s = 0; s < plan.steps; ++s) {
            const LineStep& step = plan.step[s];
            const char* at = text + step.textStart;
            const __m512i low = _mm512_loadu_si512(at);
            const __m512i high = _mm512_maskz_loadu_epi8(step.spanMask[1], at + 64);
            const __m512i chars = step.charMask[0] == ~std::uint64_t{0}
                                      ? low
                                      : _mm512_permutex2var_epi8(low, _mm512_loadu_si512(step.textOf), high);
            badEnds |= _mm512_mask_cmpneq_epi8_mask(step.endMask[0], low,
                                                    _mm512_loadu_si512(step.lineEnds));
            badEnds |= _mm512_mask_cmpneq_epi8_mask(step.endMask[1], high,
                                                    _mm512_loadu_si512(step.lineEnds + 64));
            storeStep(bytes + s * kStepBytes, decodeChecked(k, chars, seen), s + 1 < plan.steps);
        }
        if (badEnds != 0 || !passed(seen)) {
            // Line by line, to take what is good and stop where the scalar
            // path stops; other line ends may still be fine.
            const LinesDecoded some = scalar::decodeFullLines12(in + done.consumed, len - done.consumed, lineGroups,
                                                                plan.lines, out + done.lines * lineBytes);
            done.consumed += some.consumed;
            done.lines += some.lines;
            if (some.lines < plan.lines) return done;
            continue;
        }
        done.consumed += plan.textBytes;
        done.lines += plan.lines;
    }
    const LinesDecoded rest = scalar::decodeFullLines12(in + done.consumed, len - done.consumed, lineGroups,
                                                        maxLines - done.lines, out + done.lines * lineBytes);
    return {done.consumed + rest.consumed, done.lines + rest.lines};
}

TARVINEL_AVX512 std::size_t decodeGroups12(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    const Constants k = makeConstants();
    constexpr std::size_t kChunkGroups = kStepGroups * kStepsPerCheck;
    std::size_t g = 0;
    for (; g + kChunkGroups <= groups; g += kChunkGroups) {
        __m512i seen = _mm512_setzero_si512();
        for (std::size_t s = 0; s < kStepsPerCheck; ++s) {
            const __m512i chars = _mm512_loadu_si512(in + (g + s * kStepGroups) * kGroupChars12);
            storeStep(out + (g + s * kStepGroups) * kGroupBytes12, decodeChecked(k, chars, seen), s + 1 < kStepsPerCheck);
        }
        if (!passed(seen)) break;
    }
    return g + scalar::decodeGroups12(in + g * kGroupChars12, groups - g, out + g * kGroupBytes12);
}

}  // namespace tarvinel::detail::avx512
