// Method 2.0, four groups (64 characters, 52 bytes) a register.
// GCC 12's masked intrinsics fill their unused source with a self-initialised
// "undefined" vector, which its own flow analysis then reports.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

#include <immintrin.h>

#include "../alphabet.hpp"
#include "../line_plan.hpp"
#include "../scalar/scalar_kernels.hpp"
#include "avx512_kernels.hpp"

namespace tarvinel::detail::avx512 {
namespace {

constexpr std::size_t kStepGroups = 4;
constexpr std::size_t kStepBytes = kStepGroups * kGroupBytes20;  // 52
constexpr std::uint64_t kStepBytesMask = (std::uint64_t{1} << kStepBytes) - 1;

// The constants, built in locals by each kernel: GCC keeps them in
// registers then, not when they are reached through a static object.
struct Constants {
    __m512i gatherHalves;  // encode: half-groups as big-endian qwords
    __m512i valueShifts;   // encode: the 13-bit values into 16-bit lanes
    __m512i valueMask;
    __m512i divisor;       // v / 94 == mulhi(v, 5578) >> 3 for v < 8192
    __m512i pairFix;       // see encodeStep
    __m512i firstCode;
    __m512i pairWeights;   // (94, 1): a pair to its raw value
    __m512i pairBias;      // 33 * 95, the raw value's offset
    __m512i valuePairs;    // (8192, 1): two values to 26 bits
    __m512i halfShift;     // 2^26: two 26-bit halves to 52 bits
    __m512i groupBytes;    // decode: 52 bytes out of the 8 qwords
};

TARVINEL_AVX512 inline __m512i bytes64(const std::uint8_t (&b)[64]) noexcept {
    return _mm512_loadu_si512(b);
}

TARVINEL_AVX512 inline Constants makeConstants() noexcept {
    std::uint8_t gather[64], shifts[64], pack[64];
    for (int g = 0; g < 4; ++g) {
        for (int j = 0; j < 8; ++j) {
            gather[16 * g + j] = static_cast<std::uint8_t>(13 * g + 7 - j);
            gather[16 * g + 8 + j] = static_cast<std::uint8_t>(13 * g + 12 - j);
        }
        for (int k = 0; k < 4; ++k) {
            const int high = 51 - 13 * k, low = 39 - 13 * k;
            shifts[16 * g + 2 * k] = static_cast<std::uint8_t>(high);
            shifts[16 * g + 2 * k + 1] = static_cast<std::uint8_t>(high + 8);
            shifts[16 * g + 8 + 2 * k] = static_cast<std::uint8_t>(low);
            shifts[16 * g + 8 + 2 * k + 1] = static_cast<std::uint8_t>(low + 8);
        }
    }
    // Decoded: qword 2g holds bytes 0-5 of group g in its low 48 bits, qword
    // 2g+1 bytes 6-12 in its low 56 bits, most significant first.
    for (int i = 0; i < 64; ++i) pack[i] = 0;
    for (int g = 0; g < 4; ++g) {
        for (int j = 0; j < 6; ++j) pack[13 * g + j] = static_cast<std::uint8_t>(16 * g + 5 - j);
        for (int j = 6; j < 13; ++j) pack[13 * g + j] = static_cast<std::uint8_t>(16 * g + 8 + 12 - j);
    }
    return {bytes64(gather),
            bytes64(shifts),
            _mm512_set1_epi16(0x1FFF),
            _mm512_set1_epi16(5578),
            _mm512_set1_epi16(static_cast<short>(24063)),
            _mm512_set1_epi16(0x2121),
            _mm512_set1_epi16(0x015E),
            _mm512_set1_epi16(static_cast<short>(kFirstCode * (kPairBase20 + 1))),
            _mm512_set1_epi32(0x00012000),
            _mm512_set1_epi64(std::int64_t{1} << 26),
            bytes64(pack)};
}

// 52 bytes to 64 characters.
TARVINEL_AVX512 inline __m512i encodeStep(const Constants& k, const std::uint8_t* in) noexcept {
    const __m512i raw = _mm512_maskz_loadu_epi8(kStepBytesMask, in);
    const __m512i halves = _mm512_permutexvar_epi8(k.gatherHalves, raw);
    const __m512i v = _mm512_and_si512(_mm512_multishift_epi64_epi8(k.valueShifts, halves), k.valueMask);
    const __m512i high = _mm512_srli_epi16(_mm512_mulhi_epu16(v, k.divisor), 3);
    // First character 33 + high in the low byte, second 33 + (v - 94 high)
    // in the high byte: 256 v - (256 * 94 - 1) high + 0x2121, modulo 2^16.
    return _mm512_sub_epi16(_mm512_add_epi16(_mm512_slli_epi16(v, 8), k.firstCode),
                            _mm512_mullo_epi16(high, k.pairFix));
}

// 64 characters to 52 bytes (in the low 52 bytes). `checks` gathers, per
// lane, the largest character less 33 (valid: at most 93) in its bytes and
// the largest pair value (valid: at most 8191) in its 16-bit lanes.
struct Checks {
    __m512i chars;
    __m512i values;
};

TARVINEL_AVX512 inline __m512i valuesOf(const Constants& k, __m512i chars) noexcept {
    // Any characters: (c1 - 33) * 94 + (c2 - 33), modulo 2^16.
    return _mm512_sub_epi16(_mm512_maddubs_epi16(chars, k.pairWeights), k.pairBias);
}

TARVINEL_AVX512 inline __m512i packValues(const Constants& k, __m512i values) noexcept {
    const __m512i v = _mm512_and_si512(values, k.valueMask);
    const __m512i quarters = _mm512_madd_epi16(v, k.valuePairs);  // 26 bits, first value on top
    const __m512i halves = _mm512_or_si512(_mm512_mul_epu32(quarters, k.halfShift), _mm512_srli_epi64(quarters, 32));
    // Qword 2g: the group's bits 103-52; 2g+1: bits 51-0. Bytes 0-5 are the
    // first's top 48 bits; bytes 6-12 its low 4 bits over the second's 52.
    const __m512i first = _mm512_srli_epi64(halves, 4);
    const __m512i second = _mm512_or_si512(halves, _mm512_slli_epi64(_mm512_bslli_epi128(halves, 8), 52));
    return _mm512_permutexvar_epi8(k.groupBytes, _mm512_mask_blend_epi64(0xAA, first, second));
}

TARVINEL_AVX512 inline __m512i decodeChecked(const Constants& k, __m512i chars, Checks& checks) noexcept {
    checks.chars = _mm512_max_epu8(checks.chars, _mm512_sub_epi8(chars, _mm512_set1_epi8(static_cast<char>(kFirstCode))));
    const __m512i values = valuesOf(k, chars);
    checks.values = _mm512_max_epu16(checks.values, values);
    return packValues(k, values);
}

TARVINEL_AVX512 inline bool passed(const Checks& checks) noexcept {
    const __mmask64 chars =
        _mm512_cmpgt_epu8_mask(checks.chars, _mm512_set1_epi8(static_cast<char>(kLastCode20 - kFirstCode)));
    const __mmask32 values = _mm512_cmpgt_epu16_mask(checks.values, _mm512_set1_epi16(kMaxValue20));
    return (chars | values) == 0;
}

// A whole store writes 64 bytes: for a step that another one follows,
// which overwrites the 12 (method 1.2: 8) bytes past its own.
TARVINEL_AVX512 inline void storeStep(std::uint8_t* out, __m512i bytes, bool followed) noexcept {
    if (followed) {
        _mm512_storeu_si512(out, bytes);
    } else {
        _mm512_mask_storeu_epi8(out, kStepBytesMask, bytes);
    }
}

// Periods of lines checked together before their bytes count.
constexpr std::size_t kStepsPerCheck = 8;

}  // namespace

// ---- whole lines ----------------------------------------------------------

static bool planned(std::size_t lineGroups) noexcept { return lineGroups >= kMinWidth20 && lineGroups <= kMaxWidth20; }

TARVINEL_AVX512 std::size_t encodeLines20(const std::uint8_t* in, std::size_t groups, std::size_t lineGroups,
                                        char* out) noexcept {
    if (!planned(lineGroups)) return scalar::encodeLines20(in, groups, lineGroups, out);
    const Constants k = makeConstants();
    const LinePlan& plan = linePlanFor(lineGroups * kGroupChars20);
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
    out += scalar::encodeLines20(in, groups - periods * periodGroups, lineGroups, out);
    return static_cast<std::size_t>(out - start);
}

TARVINEL_AVX512 LinesDecoded decodeFullLines20(const char* in, std::size_t len, std::size_t lineGroups,
                                             std::size_t maxLines, std::uint8_t* out) noexcept {
    if (!planned(lineGroups)) return scalar::decodeFullLines20(in, len, lineGroups, maxLines, out);
    const Constants k = makeConstants();
    const LinePlan& plan = linePlanFor(lineGroups * kGroupChars20);
    const std::size_t periodsPerCheck = (kStepsPerCheck + plan.steps - 1) / plan.steps;
    const std::size_t chunkText = periodsPerCheck * plan.textBytes;
    const std::size_t chunkLines = periodsPerCheck * plan.lines;
    const std::size_t lineBytes = lineGroups * kGroupBytes20;
    LinesDecoded done{0, 0};
    while (maxLines - done.lines >= chunkLines && len - done.consumed >= chunkText) {
        const char* text = in + done.consumed;
        std::uint8_t* bytes = out + done.lines * lineBytes;
        Checks checks{_mm512_setzero_si512(), _mm512_setzero_si512()};
        __mmask64 badEnds = 0;
        std::size_t s = 0;
        for (std::size_t i = 0; i < periodsPerCheck * plan.steps; ++i) {
            const LineStep& step = plan.step[s];
            const char* at = text + step.textStart;
            const __m512i low = _mm512_loadu_si512(at);
            const __m512i high = _mm512_maskz_loadu_epi8(step.spanMask[1], at + 64);
            const __m512i chars = step.charMask[0] == ~std::uint64_t{0}
                                      ? low
                                      : _mm512_permutex2var_epi8(low, _mm512_loadu_si512(step.textOf), high);
            badEnds |= _mm512_mask_cmpneq_epi8_mask(step.endMask[0], low, _mm512_loadu_si512(step.lineEnds));
            badEnds |= _mm512_mask_cmpneq_epi8_mask(step.endMask[1], high, _mm512_loadu_si512(step.lineEnds + 64));
            storeStep(bytes, decodeChecked(k, chars, checks), i + 1 < periodsPerCheck * plan.steps);
            bytes += kStepBytes;
            if (++s == plan.steps) {
                s = 0;
                text += plan.textBytes;
            }
        }
        if (badEnds != 0 || !passed(checks)) {
            // Line by line, to take what is good and stop where the scalar
            // path stops; other line ends may still be fine.
            const LinesDecoded some = scalar::decodeFullLines20(in + done.consumed, len - done.consumed, lineGroups,
                                                                std::min(chunkLines, maxLines - done.lines),
                                                                out + done.lines * lineBytes);
            done.consumed += some.consumed;
            done.lines += some.lines;
            if (some.lines < chunkLines) return done;
            continue;
        }
        done.consumed += chunkText;
        done.lines += chunkLines;
    }
    const LinesDecoded rest = scalar::decodeFullLines20(in + done.consumed, len - done.consumed, lineGroups,
                                                        maxLines - done.lines, out + done.lines * lineBytes);
    return {done.consumed + rest.consumed, done.lines + rest.lines};
}

// ---- groups ---------------------------------------------------------------

TARVINEL_AVX512 std::size_t decodeGroups20(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    const Constants k = makeConstants();
    constexpr std::size_t kChunkGroups = kStepGroups * kStepsPerCheck;
    std::size_t g = 0;
    for (; g + kChunkGroups <= groups; g += kChunkGroups) {
        Checks checks{_mm512_setzero_si512(), _mm512_setzero_si512()};
        for (std::size_t s = 0; s < kStepsPerCheck; ++s) {
            const __m512i chars = _mm512_loadu_si512(in + (g + s * kStepGroups) * kGroupChars20);
            storeStep(out + (g + s * kStepGroups) * kGroupBytes20, decodeChecked(k, chars, checks), s + 1 < kStepsPerCheck);
        }
        if (!passed(checks)) break;
    }
    return g + scalar::decodeGroups20(in + g * kGroupChars20, groups - g, out + g * kGroupBytes20);
}

TARVINEL_AVX512 void decodeGroups20Lenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    const Constants k = makeConstants();
    std::size_t g = 0;
    for (; g + kStepGroups <= groups; g += kStepGroups) {
        const __m512i chars = _mm512_loadu_si512(in + g * kGroupChars20);
        storeStep(out + g * kGroupBytes20, packValues(k, valuesOf(k, chars)), g + 2 * kStepGroups <= groups);
    }
    scalar::decodeGroups20Lenient(in + g * kGroupChars20, groups - g, out + g * kGroupBytes20);
}

}  // namespace tarvinel::detail::avx512
