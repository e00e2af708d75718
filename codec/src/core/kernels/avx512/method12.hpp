// Method 1.2, eight groups (64 characters, 56 bytes) a register.
#pragma once

#include <immintrin.h>

#include <algorithm>

#include "../alphabet.hpp"
#include "../scalar/scalar_methods.hpp"
#include "avx512_kernels.hpp"

namespace tarvinel::detail::avx512 {

struct Method12 : scalar::Method12Base {
    static constexpr std::size_t kStepGroups = 8;
    using Checks = __m512i;

    // Built in locals by each kernel, so that GCC keeps them in registers.
    struct Constants {
        __m512i gatherGroups;  // encode: each group as a big-endian qword
        __m512i fieldShifts;   // encode: the 7-bit fields into bytes
        __m512i fieldMask;
        __m512i firstCode;
        __m512i fieldPairs;    // decode: (128, 1), two fields to 14 bits
        __m512i quarterPairs;  // decode: (2^14, 1), to 28 bits
        __m512i groupBytes;    // decode: 56 bytes out of the 8 qwords
        __m512i carryBits;     // lenient decode: 1 << (j+1) on byte j of each group
    };

    TARVINEL_AVX512 static Constants constants() noexcept {
        std::uint8_t gather[64], shifts[64], pack[64] = {}, carry[64] = {};
        for (int g = 0; g < 8; ++g) {
            for (int j = 0; j < 8; ++j) {
                gather[8 * g + j] = static_cast<std::uint8_t>(7 * g + (j < 7 ? 6 - j : 0));
                shifts[8 * g + j] = static_cast<std::uint8_t>(49 - 7 * j);
            }
            for (int j = 0; j < 7; ++j) pack[7 * g + j] = static_cast<std::uint8_t>(8 * g + 6 - j);
            for (int j = 0; j < 7; ++j) carry[7 * g + j] = static_cast<std::uint8_t>(2u << j);
        }
        return {_mm512_loadu_si512(gather), _mm512_loadu_si512(shifts),
                _mm512_set1_epi8(0x7F),     _mm512_set1_epi8(static_cast<char>(kFirstCode)),
                _mm512_set1_epi16(0x0180),  _mm512_set1_epi32(0x00014000),
                _mm512_loadu_si512(pack),   _mm512_loadu_si512(carry)};
    }

    // 56 bytes to 64 characters.
    TARVINEL_AVX512 static __m512i encode(const Constants& k, __m512i raw) noexcept {
        const __m512i groups = _mm512_permutexvar_epi8(k.gatherGroups, raw);
        const __m512i fields = _mm512_and_si512(_mm512_multishift_epi64_epi8(k.fieldShifts, groups), k.fieldMask);
        return _mm512_add_epi8(fields, k.firstCode);
    }

    // Seven-bit fields, one a byte, to the bytes they stand for (56 of them, in
    // the low bytes).
    TARVINEL_AVX512 static __m512i packFields(const Constants& k, __m512i fields) noexcept {
        const __m512i pairs = _mm512_maddubs_epi16(k.fieldPairs, fields);  // 14 bits, first field on top
        const __m512i quarters = _mm512_madd_epi16(pairs, k.quarterPairs);
        // Shifts, not multiplies: what the qword loses past bit 63 is the other
        // half, and what lands in its top byte no byte of the group takes.
        const __m512i halves = _mm512_or_si512(_mm512_slli_epi64(quarters, 28), _mm512_srli_epi64(quarters, 32));
        return _mm512_permutexvar_epi8(k.groupBytes, halves);
    }

    // 64 characters to 56 bytes. `seen` gathers the characters less 33: valid
    // while no byte of it has its top bit set.
    TARVINEL_AVX512 static __m512i decode(const Constants& k, __m512i chars, __m512i& seen) noexcept {
        const __m512i fields = _mm512_sub_epi8(chars, k.firstCode);
        seen = _mm512_or_si512(seen, fields);
        return packFields(k, fields);
    }

    TARVINEL_AVX512 static Checks freshChecks() noexcept { return _mm512_setzero_si512(); }
    TARVINEL_AVX512 static bool passed(Checks seen) noexcept { return _mm512_movepi8_mask(seen) == 0; }

    // The byte formulas taken literally, on any character: a value c - 33 with
    // its 8th bit set adds that bit, carrying, to the byte before its field's
    // low end: byte j of a group gains (bit 7 of value j+1) << (j+1), modulo 256.
    TARVINEL_AVX512 static __m512i decodeLenient(const Constants& k, __m512i chars) noexcept {
        const __m512i values = _mm512_sub_epi8(chars, k.firstCode);
        const __m512i bytes = packFields(k, _mm512_and_si512(values, k.fieldMask));
        // Bit 7 of value j+1 of group g lands on output byte 7g+j.
        const std::uint64_t carries = _pext_u64(_mm512_movepi8_mask(values), 0xFEFEFEFEFEFEFEFEull);
        return _mm512_add_epi8(bytes, _mm512_maskz_mov_epi8(carries, k.carryBits));
    }
};

}  // namespace tarvinel::detail::avx512
