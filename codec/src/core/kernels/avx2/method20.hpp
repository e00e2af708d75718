// Method 2.0, one group (16 characters, 13 bytes) a lane, two a register.
#pragma once

#include <immintrin.h>

#include "../alphabet.hpp"
#include "../scalar/scalar_methods.hpp"
#include "avx2_kernels.hpp"

namespace tarvinel::detail::avx2 {

struct Method20 : scalar::Method20Base {
    static constexpr std::size_t kLaneBytes = kGroupBytes20;

    // The constants, built in locals by each kernel: GCC keeps them in
    // registers then, not when they are reached through a static object.
    struct Constants {
        __m256i gatherEven;  // encode: the 3 bytes holding values 0, 2, 4, 6, one a dword
        __m256i gatherOdd;   // encode: the same for values 1, 3, 5, 7
        __m256i shiftEven;   // encode: right, to bits 0-12
        __m256i shiftOdd;    // encode: left, to bits 16-28
        __m256i valueMask;
        __m256i divisor;  // v / 94 == mulhi(v, 5578) >> 3 for v < 8192
        __m256i pairFix;  // see encode
        __m256i firstCode;
        __m256i pairWeights;  // (94, 1): a pair to its value
        __m256i pairBias;     // 33 * 95, the raw value's offset (lenient)
        __m256i valuePairs;   // (8192, 1): two values to 26 bits
        __m256i nibbleShift;  // (4, 0): the high half's bits onto byte bounds
        __m256i groupBytes;   // the group's bytes out of the two qwords
        __m256i straddler;    // byte 6, the low nibble of which lies in the second qword
    };

    TARVINEL_AVX2 static __m256i bothLanes(const std::uint8_t (&lane)[16]) noexcept {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lane)));
    }

    TARVINEL_AVX2 static __m256i bothLanes32(const std::uint32_t (&lane)[4]) noexcept {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lane)));
    }

    TARVINEL_AVX2 static Constants constants() noexcept {
        constexpr std::uint8_t kZero = 0x80;  // a shuffle index that gives 0
        std::uint8_t even[16]{}, odd[16]{}, pick[16]{}, straddle[16]{};
        std::uint32_t right[4]{}, left[4]{};
        // Value i starts at bit 13i of the group; the 3 bytes from its first
        // hold it, as a 24-bit big-endian number, at bits 11-o.., o = 13i mod 8.
        for (int i = 0; i < 8; ++i) {
            const int first = 13 * i / 8, o = 13 * i % 8;
            std::uint8_t* dword = (i % 2 == 0 ? even : odd) + 4 * (i / 2);
            for (int b = 0; b < 3; ++b) dword[2 - b] = first + b <= 12 ? static_cast<std::uint8_t>(first + b) : kZero;
            dword[3] = kZero;
            if (i % 2 == 0)
                right[i / 2] = static_cast<std::uint32_t>(11 - o);
            else
                left[i / 2] = static_cast<std::uint32_t>(5 + o);
        }
        // Decoded, the first qword holds the group's bits 103-52 at 55-4, the
        // second its bits 51-0.
        for (int j = 0; j < 16; ++j) {
            pick[j] = j < 6    ? static_cast<std::uint8_t>(6 - j)
                      : j == 6 ? 0
                      : j < 13 ? static_cast<std::uint8_t>(20 - j)
                               : kZero;
            straddle[j] = j == 6 ? 14 : kZero;
        }
        return {bothLanes(even),
                bothLanes(odd),
                bothLanes32(right),
                bothLanes32(left),
                _mm256_set1_epi16(0x1FFF),
                _mm256_set1_epi16(5578),
                _mm256_set1_epi16(static_cast<short>(24063)),
                _mm256_set1_epi16(0x2121),
                _mm256_set1_epi16(0x015E),
                _mm256_set1_epi16(static_cast<short>(kFirstCode * (kPairBase20 + 1))),
                _mm256_set1_epi32(0x00012000),
                _mm256_set_epi64x(0, 4, 0, 4),
                bothLanes(pick),
                bothLanes(straddle)};
    }

    // A group's 13 bytes (each lane's bytes 0-12) to 16 characters.
    TARVINEL_AVX2 static __m256i encode(const Constants& k, __m256i raw) noexcept {
        const __m256i even = _mm256_srlv_epi32(_mm256_shuffle_epi8(raw, k.gatherEven), k.shiftEven);
        const __m256i odd = _mm256_sllv_epi32(_mm256_shuffle_epi8(raw, k.gatherOdd), k.shiftOdd);
        const __m256i v = _mm256_and_si256(_mm256_blend_epi16(even, odd, 0xAA), k.valueMask);
        const __m256i high = _mm256_srli_epi16(_mm256_mulhi_epu16(v, k.divisor), 3);
        // First character 33 + high in the low byte, second 33 + (v - 94 high)
        // in the high byte: 256 v - (256 * 94 - 1) high + 0x2121, modulo 2^16.
        return _mm256_sub_epi16(_mm256_add_epi16(_mm256_slli_epi16(v, 8), k.firstCode),
                                _mm256_mullo_epi16(high, k.pairFix));
    }

    // Values of 13 bits (above: anything, unless `Exact`) to each lane's 13 bytes.
    template <bool Exact>
    TARVINEL_AVX2 static __m256i packValues(const Constants& k, __m256i values) noexcept {
        const __m256i v = Exact ? values : _mm256_and_si256(values, k.valueMask);
        const __m256i quarters = _mm256_madd_epi16(v, k.valuePairs);  // 26 bits, first value on top
        // Shifts, not multiplies: what the qword loses past bit 63 is the other
        // half, and what lands in its top byte no byte of the group takes.
        const __m256i halves = _mm256_or_si256(_mm256_slli_epi64(quarters, 26), _mm256_srli_epi64(quarters, 32));
        const __m256i aligned = _mm256_sllv_epi64(halves, k.nibbleShift);
        return _mm256_or_si256(_mm256_shuffle_epi8(aligned, k.groupBytes), _mm256_shuffle_epi8(aligned, k.straddler));
    }

    // Per lane, the largest character less 33 (valid: at most 93) in its bytes
    // and the largest pair value (valid: at most 8191) in its 16-bit lanes.
    struct Checks {
        __m256i chars;
        __m256i values;
    };

    // Strict: each character less 33 goes into the checks and, as it stands,
    // into the pair's value (exact for valid characters; the checks catch the
    // others, whose bytes do not count).
    TARVINEL_AVX2 static __m256i decode(const Constants& k, __m256i chars, Checks& checks) noexcept {
        const __m256i digits = _mm256_sub_epi8(chars, k.firstCode);
        checks.chars = _mm256_max_epu8(checks.chars, digits);
        const __m256i values = _mm256_maddubs_epi16(digits, k.pairWeights);
        checks.values = _mm256_max_epu16(checks.values, values);
        return packValues<true>(k, values);
    }

    // Any characters: ((c1 - 33) * 94 + (c2 - 33)) modulo 8192.
    TARVINEL_AVX2 static __m256i decodeLenient(const Constants& k, __m256i chars) noexcept {
        return packValues<false>(k, _mm256_sub_epi16(_mm256_maddubs_epi16(chars, k.pairWeights), k.pairBias));
    }

    TARVINEL_AVX2 static Checks freshChecks() noexcept { return {_mm256_setzero_si256(), _mm256_setzero_si256()}; }

    TARVINEL_AVX2 static bool passed(const Checks& checks) noexcept {
        const __m256i over = _mm256_or_si256(
            _mm256_subs_epu8(checks.chars, _mm256_set1_epi8(static_cast<char>(kLastCode20 - kFirstCode))),
            _mm256_subs_epu16(checks.values, _mm256_set1_epi16(kMaxValue20)));
        return _mm256_testz_si256(over, over) != 0;
    }
};

}  // namespace tarvinel::detail::avx2
