// Method 1.2, two groups (16 characters, 14 bytes) a lane, four a register.
#pragma once

#include <immintrin.h>

#include "../alphabet.hpp"
#include "../scalar/scalar_methods.hpp"
#include "avx2_kernels.hpp"

namespace tarvinel::detail::avx2 {

struct Method12 : scalar::Method12Base {
    static constexpr std::size_t kLaneBytes = 2 * kGroupBytes12;
    using Checks = __m256i;

    // Built in locals by each kernel, so that GCC keeps them in registers.
    struct Constants {
        __m256i gatherFirst;   // encode: the 2 bytes holding each field of a lane's first group, one a word
        __m256i gatherSecond;  // encode: the same for its second group
        __m256i fieldLift;     // encode: 2^o, each field to the top of its word
        __m256i firstCode;
        __m256i fieldMask;
        __m256i fieldPairs;    // decode: (128, 1), two fields to 14 bits
        __m256i quarterPairs;  // decode: (2^14, 1), to 28 bits
        __m256i groupBytes;    // decode: each lane's 14 bytes out of its two qwords
        __m256i carryBits;     // lenient: 1 << j on character j of a group
        __m256i carryPlaces;   // lenient: character j of a group onto byte j - 1
    };

    TARVINEL_AVX2 static __m256i bothLanes(const std::uint8_t (&lane)[16]) noexcept {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lane)));
    }

    TARVINEL_AVX2 static Constants constants() noexcept {
        constexpr std::uint8_t kZero = 0x80;  // a shuffle index that gives 0
        std::uint8_t first[16], second[16], lift[16], pack[16], carry[16], places[16];
        // Field j starts at bit 7j of its group; the 2 bytes from its first hold
        // it, as a 16-bit big-endian number, at bits 15-o..9-o, o = 7j mod 8.
        for (int j = 0; j < 8; ++j) {
            const int byte = 7 * j / 8, o = 7 * j % 8;
            first[2 * j] = static_cast<std::uint8_t>(byte + 1);  // past the group for j = 7: not part of the field
            first[2 * j + 1] = static_cast<std::uint8_t>(byte);
            second[2 * j] = byte + 1 < 7 ? static_cast<std::uint8_t>(7 + byte + 1) : kZero;
            second[2 * j + 1] = static_cast<std::uint8_t>(7 + byte);
            lift[2 * j] = static_cast<std::uint8_t>(1u << o);
            lift[2 * j + 1] = 0;
        }
        for (int j = 0; j < 16; ++j) {
            pack[j] = j < 14 ? static_cast<std::uint8_t>(j / 7 * 8 + 6 - j % 7) : kZero;
            carry[j] = j % 8 == 0 ? 0 : static_cast<std::uint8_t>(1u << (j % 8));
            places[j] = j < 14 ? static_cast<std::uint8_t>(j / 7 * 8 + j % 7 + 1) : kZero;
        }
        return {bothLanes(first),
                bothLanes(second),
                bothLanes(lift),
                _mm256_set1_epi8(static_cast<char>(kFirstCode)),
                _mm256_set1_epi8(0x7F),
                _mm256_set1_epi16(0x0180),
                _mm256_set1_epi32(0x00014000),
                bothLanes(pack),
                bothLanes(carry),
                bothLanes(places)};
    }

    // Two groups of 7 bytes (each lane's bytes 0-13) to 16 characters.
    TARVINEL_AVX2 static __m256i encode(const Constants& k, __m256i raw) noexcept {
        const __m256i a =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_shuffle_epi8(raw, k.gatherFirst), k.fieldLift), 9);
        const __m256i b =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_shuffle_epi8(raw, k.gatherSecond), k.fieldLift), 9);
        return _mm256_add_epi8(_mm256_packus_epi16(a, b), k.firstCode);
    }

    // Seven-bit fields, one a byte, to the bytes they stand for (14 a lane).
    TARVINEL_AVX2 static __m256i packFields(const Constants& k, __m256i fields) noexcept {
        const __m256i pairs = _mm256_maddubs_epi16(k.fieldPairs, fields);  // 14 bits, first field on top
        const __m256i quarters = _mm256_madd_epi16(pairs, k.quarterPairs);
        // Shifts, not multiplies: what the qword loses past bit 63 is the other
        // half, and what lands in its top byte no byte of the group takes.
        const __m256i halves = _mm256_or_si256(_mm256_slli_epi64(quarters, 28), _mm256_srli_epi64(quarters, 32));
        return _mm256_shuffle_epi8(halves, k.groupBytes);
    }

    // 32 characters to 28 bytes. `seen` gathers the characters less 33: valid
    // while no byte of it has its top bit set.
    TARVINEL_AVX2 static __m256i decode(const Constants& k, __m256i chars, __m256i& seen) noexcept {
        const __m256i fields = _mm256_sub_epi8(chars, k.firstCode);
        seen = _mm256_or_si256(seen, fields);
        return packFields(k, fields);
    }

    TARVINEL_AVX2 static Checks freshChecks() noexcept { return _mm256_setzero_si256(); }
    TARVINEL_AVX2 static bool passed(Checks seen) noexcept { return _mm256_movemask_epi8(seen) == 0; }

    // The byte formulas taken literally, on any character: a value c - 33 with
    // its 8th bit set adds that bit, carrying, to the byte before its field's
    // low end: byte j of a group gains (bit 7 of value j+1) << (j+1), modulo 256.
    TARVINEL_AVX2 static __m256i decodeLenient(const Constants& k, __m256i chars) noexcept {
        const __m256i values = _mm256_sub_epi8(chars, k.firstCode);
        const __m256i bytes = packFields(k, _mm256_and_si256(values, k.fieldMask));
        const __m256i topBits = _mm256_cmpgt_epi8(_mm256_setzero_si256(), values);
        const __m256i carries = _mm256_shuffle_epi8(_mm256_and_si256(topBits, k.carryBits), k.carryPlaces);
        return _mm256_add_epi8(bytes, carries);
    }
};

}  // namespace tarvinel::detail::avx2
