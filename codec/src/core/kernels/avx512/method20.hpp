// Method 2.0, four groups (64 characters, 52 bytes) a register.
#pragma once

#include <immintrin.h>

#include "../alphabet.hpp"
#include "../scalar/scalar_methods.hpp"
#include "avx512_kernels.hpp"

namespace tarvinel::detail::avx512 {

struct Method20 : scalar::Method20Base {
    static constexpr std::size_t kStepGroups = 4;

    // The constants, built in locals by each kernel: GCC keeps them in
    // registers then, not when they are reached through a static object.
    struct Constants {
        __m512i gatherHalves;  // encode: half-groups as big-endian qwords
        __m512i valueShifts;   // encode: the 13-bit values into 16-bit lanes
        __m512i valueMask;
        __m512i divisor;  // v / 94 == mulhi(v, 5578) >> 3 for v < 8192
        __m512i pairFix;  // see encode
        __m512i firstCode;
        __m512i pairWeights;  // (94, 1): a pair to its raw value
        __m512i pairBias;     // 33 * 95, the raw value's offset
        __m512i valuePairs;   // (8192, 1): two values to 26 bits
        __m512i byteShifts;   // decode: each byte of a group out of its qword
        __m512i groupBytes;   // decode: 52 bytes out of the 8 qwords
    };

    TARVINEL_AVX512 static __m512i bytes64(const std::uint8_t (&b)[64]) noexcept { return _mm512_loadu_si512(b); }

    TARVINEL_AVX512 static Constants constants() noexcept {
        std::uint8_t gather[64], shifts[64];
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
        // Decoded: qword 2g holds bits 103-52 of group g, qword 2g+1 bits 55-0;
        // byte j of the group is 8 bits of one of them.
        std::uint8_t byteShifts[64] = {}, pack[64] = {};
        for (int g = 0; g < 4; ++g) {
            for (int j = 0; j < 6; ++j) byteShifts[16 * g + j] = static_cast<std::uint8_t>(44 - 8 * j);
            for (int j = 6; j < 13; ++j) byteShifts[16 * g + 2 + j] = static_cast<std::uint8_t>(96 - 8 * j);
            for (int j = 0; j < 6; ++j) pack[13 * g + j] = static_cast<std::uint8_t>(16 * g + j);
            for (int j = 6; j < 13; ++j) pack[13 * g + j] = static_cast<std::uint8_t>(16 * g + 2 + j);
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
                bytes64(byteShifts),
                bytes64(pack)};
    }

    // 52 bytes to 64 characters.
    TARVINEL_AVX512 static __m512i encode(const Constants& k, __m512i raw) noexcept {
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

    TARVINEL_AVX512 static __m512i decodeLenient(const Constants& k, __m512i chars) noexcept {
        return packValues<false>(k, valuesOf(k, chars));
    }

    TARVINEL_AVX512 static __m512i valuesOf(const Constants& k, __m512i chars) noexcept {
        // Any characters: (c1 - 33) * 94 + (c2 - 33), modulo 2^16.
        return _mm512_sub_epi16(_mm512_maddubs_epi16(chars, k.pairWeights), k.pairBias);
    }

    // Values of 13 bits (above: anything, when `exact`) to the groups' bytes, in
    // the low 52 bytes.
    template <bool Exact>
    TARVINEL_AVX512 static __m512i packValues(const Constants& k, __m512i values) noexcept {
        const __m512i v = Exact ? values : _mm512_and_si512(values, k.valueMask);
        const __m512i quarters = _mm512_madd_epi16(v, k.valuePairs);  // 26 bits, first value on top
        // Shifts, not multiplies: what the qword loses past bit 63 is the other
        // half, and what lands in its top byte no byte of the group takes.
        const __m512i halves = _mm512_or_si512(_mm512_slli_epi64(quarters, 26), _mm512_srli_epi64(quarters, 32));
        // Qword 2g: the group's bits 103-52; 2g+1: bits 51-0, and with the
        // first's low 4 bits put above them, bits 55-0. Every byte of the group
        // is then 8 bits of one qword, which the multishift takes out.
        const __m512i joined = _mm512_or_si512(halves, _mm512_slli_epi64(_mm512_bslli_epi128(halves, 8), 52));
        return _mm512_permutexvar_epi8(k.groupBytes, _mm512_multishift_epi64_epi8(k.byteShifts, joined));
    }

    // Strict: each character less 33 goes into the checks and, as it stands,
    // into the pair's value (exact for valid characters; the checks catch the
    // others, whose bytes do not count).
    TARVINEL_AVX512 static __m512i decode(const Constants& k, __m512i chars, Checks& checks) noexcept {
        const __m512i digits = _mm512_sub_epi8(chars, k.firstCode);
        checks.chars = _mm512_max_epu8(checks.chars, digits);
        const __m512i values = _mm512_maddubs_epi16(digits, k.pairWeights);
        checks.values = _mm512_max_epu16(checks.values, values);
        return packValues<true>(k, values);
    }

    TARVINEL_AVX512 static Checks freshChecks() noexcept { return {_mm512_setzero_si512(), _mm512_setzero_si512()}; }

    TARVINEL_AVX512 static bool passed(const Checks& checks) noexcept {
        const __mmask64 chars =
            _mm512_cmpgt_epu8_mask(checks.chars, _mm512_set1_epi8(static_cast<char>(kLastCode20 - kFirstCode)));
        const __mmask32 values = _mm512_cmpgt_epu16_mask(checks.values, _mm512_set1_epi16(kMaxValue20));
        return (chars | values) == 0;
    }
};

}  // namespace tarvinel::detail::avx512
