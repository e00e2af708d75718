// Method 1.2, two groups (16 characters, 14 bytes) a register.
#pragma once

#include <wasm_simd128.h>

#include <array>
#include <cstdint>

#include "../alphabet.hpp"
#include "../scalar/scalar_methods.hpp"

namespace tarvinel::detail::wasm128 {

struct Method12Tables {
    std::array<std::uint8_t, 16> gather[2]{};
    std::array<std::uint16_t, 8> lift{};
};

// Field j starts at bit 7j of its group; the 2 bytes from its first hold
// it, as a 16-bit big-endian number, at bits 15-o..9-o, o = 7j mod 8.
constexpr Method12Tables method12Tables() noexcept {
    constexpr std::uint8_t kZero = 0x80;  // a swizzle index that gives 0
    Method12Tables t{};
    for (int j = 0; j < 8; ++j) {
        const int byte = 7 * j / 8, o = 7 * j % 8;
        // Past the group for j = 7: the byte is not part of the field.
        t.gather[0][2 * j] = static_cast<std::uint8_t>(byte + 1);
        t.gather[0][2 * j + 1] = static_cast<std::uint8_t>(byte);
        t.gather[1][2 * j] = byte + 1 < 7 ? static_cast<std::uint8_t>(7 + byte + 1) : kZero;
        t.gather[1][2 * j + 1] = static_cast<std::uint8_t>(7 + byte);
        t.lift[j] = static_cast<std::uint16_t>(1u << o);
    }
    return t;
}
inline constexpr Method12Tables kMethod12Tables = method12Tables();

struct Method12 : scalar::Method12Base {
    static constexpr std::size_t kLaneBytes = 2 * kGroupBytes12;
    using Checks = v128_t;

    struct Constants {
        v128_t gather[2];  // encode: the 2 bytes holding each field of the first and the second group, one a word
        v128_t fieldLift;  // encode: 2^o, each field to the top of its word
    };

    static Constants constants() noexcept {
        return {{wasm_v128_load(kMethod12Tables.gather[0].data()), wasm_v128_load(kMethod12Tables.gather[1].data())},
                wasm_v128_load(kMethod12Tables.lift.data())};
    }

    static v128_t fields(const Constants& k, v128_t raw, int group) noexcept {
        return wasm_u16x8_shr(wasm_i16x8_mul(wasm_i8x16_swizzle(raw, k.gather[group]), k.fieldLift), 9);
    }

    // Two groups of 7 bytes (the register's bytes 0-13) to 16 characters.
    static v128_t encode(const Constants& k, v128_t raw) noexcept {
        return wasm_i8x16_add(wasm_u8x16_narrow_i16x8(fields(k, raw, 0), fields(k, raw, 1)),
                              wasm_i8x16_splat(kFirstCode));
    }

    // Seven-bit fields, one a byte, to the 14 bytes they stand for: two
    // fields make 14 bits, two of those 28, two of those a group's 56 in a
    // qword.
    static v128_t packFields(v128_t fields) noexcept {
        const v128_t first = wasm_v128_and(fields, wasm_i16x8_splat(0x00FF));
        const v128_t pairs = wasm_v128_or(wasm_i16x8_shl(first, 7), wasm_u16x8_shr(fields, 8));
        const v128_t quarters = wasm_i32x4_dot_i16x8(pairs, wasm_i32x4_splat(0x00014000));  // (2^14, 1)
        // Shifts, not multiplies: what the qword loses past bit 63 is the other
        // half, and what lands in its top byte no byte of the group takes.
        const v128_t halves = wasm_v128_or(wasm_i64x2_shl(quarters, 28), wasm_u64x2_shr(quarters, 32));
        return wasm_i8x16_shuffle(halves, halves, 6, 5, 4, 3, 2, 1, 0, 14, 13, 12, 11, 10, 9, 8, 0, 0);
    }

    // 16 characters to 14 bytes. `seen` gathers the characters less 33: valid
    // while no byte of it has its top bit set.
    static v128_t decode(const Constants&, v128_t chars, v128_t& seen) noexcept {
        const v128_t fields = wasm_i8x16_sub(chars, wasm_i8x16_splat(kFirstCode));
        seen = wasm_v128_or(seen, fields);
        return packFields(fields);
    }

    static Checks freshChecks() noexcept { return wasm_i64x2_const(0, 0); }
    static bool passed(Checks seen) noexcept { return wasm_i8x16_bitmask(seen) == 0; }

    // The byte formulas taken literally, on any character: a value c - 33 with
    // its 8th bit set adds that bit, carrying, to the byte before its field's
    // low end: byte j of a group gains (bit 7 of value j+1) << (j+1), modulo 256.
    static v128_t decodeLenient(const Constants&, v128_t chars) noexcept {
        const v128_t values = wasm_i8x16_sub(chars, wasm_i8x16_splat(kFirstCode));
        const v128_t bytes = packFields(wasm_v128_and(values, wasm_i8x16_splat(0x7F)));
        const v128_t topBits = wasm_i8x16_shr(values, 7);
        const v128_t carryBits = wasm_u8x16_const(0, 2, 4, 8, 16, 32, 64, 128, 0, 2, 4, 8, 16, 32, 64, 128);
        const v128_t carried = wasm_v128_and(topBits, carryBits);
        // Character j of a group onto byte j - 1.
        const v128_t carries =
            wasm_i8x16_shuffle(carried, carried, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 0, 0);
        return wasm_i8x16_add(bytes, carries);
    }
};

}  // namespace tarvinel::detail::wasm128
