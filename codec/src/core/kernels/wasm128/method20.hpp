// Method 2.0, one group (16 characters, 13 bytes) a register.
#pragma once

#include <wasm_simd128.h>

#include <array>
#include <cstdint>

#include "../alphabet.hpp"
#include "../scalar/scalar_methods.hpp"

namespace tarvinel::detail::wasm128 {

struct Method20Tables {
    std::array<std::uint8_t, 16> gather[2]{};
    std::array<std::uint32_t, 4> lift[2]{};
};

// Value i starts at bit 13i of the group; the 3 bytes from its first
// hold it, as a 24-bit big-endian number, at bits 11-o.., o = 13i mod 8.
constexpr Method20Tables method20Tables() noexcept {
    constexpr std::uint8_t kZero = 0x80;  // a swizzle index that gives 0
    Method20Tables t{};
    for (int i = 0; i < 8; ++i) {
        const int first = 13 * i / 8, o = 13 * i % 8;
        std::uint8_t* dword = t.gather[i / 4].data() + 4 * (i % 4);
        for (int b = 0; b < 3; ++b) dword[2 - b] = first + b <= 12 ? static_cast<std::uint8_t>(first + b) : kZero;
        dword[3] = kZero;
        t.lift[i / 4][i % 4] = 1u << o;
    }
    return t;
}
inline constexpr Method20Tables kMethod20Tables = method20Tables();

struct Method20 : scalar::Method20Base {
    static constexpr std::size_t kLaneBytes = kGroupBytes20;

    struct Constants {
        v128_t gather[2];  // encode: the 3 bytes holding values 0-3 and 4-7, one a dword
        v128_t lift[2];    // encode: 2^o, each value to bits 11-23 of its dword
    };

    static Constants constants() noexcept {
        return {{wasm_v128_load(kMethod20Tables.gather[0].data()), wasm_v128_load(kMethod20Tables.gather[1].data())},
                {wasm_v128_load(kMethod20Tables.lift[0].data()), wasm_v128_load(kMethod20Tables.lift[1].data())}};
    }

    // Four of a group's values, one a dword.
    static v128_t values(const Constants& k, v128_t raw, int half) noexcept {
        const v128_t lifted = wasm_i32x4_mul(wasm_i8x16_swizzle(raw, k.gather[half]), k.lift[half]);
        return wasm_v128_and(wasm_u32x4_shr(lifted, 11), wasm_i32x4_splat(0x1FFF));
    }

    // v / 94 for v < 8192.
    static v128_t pairHigh(v128_t v) noexcept { return wasm_u32x4_shr(wasm_i32x4_mul(v, wasm_i32x4_splat(5578)), 19); }

    // A group's 13 bytes (the register's bytes 0-12) to 16 characters.
    static v128_t encode(const Constants& k, v128_t raw) noexcept {
        const v128_t low = values(k, raw, 0), high = values(k, raw, 1);
        const v128_t v = wasm_u16x8_narrow_i32x4(low, high);
        const v128_t h = wasm_u16x8_narrow_i32x4(pairHigh(low), pairHigh(high));
        // First character 33 + h in the low byte, second 33 + (v - 94 h) in
        // the high byte: 256 v - (256 * 94 - 1) h + 0x2121, modulo 2^16.
        return wasm_i16x8_sub(wasm_i16x8_add(wasm_i16x8_shl(v, 8), wasm_i16x8_splat(0x2121)),
                              wasm_i16x8_mul(h, wasm_i16x8_splat(24063)));
    }

    // Values of 13 bits (above: anything, unless `Exact`) to the group's 13
    // bytes. Two values make 26 bits, two of those a qword holding the
    // group's bits 103-52 (the first) or 51-0 (the second) at 51-0; the first
    // is taken 4 bits higher, onto byte bounds, and its last nibble joins the
    // second's first.
    template <bool Exact>
    static v128_t packValues(v128_t values) noexcept {
        const v128_t v = Exact ? values : wasm_v128_and(values, wasm_i16x8_splat(0x1FFF));
        const v128_t quarters = wasm_i32x4_dot_i16x8(v, wasm_i32x4_splat(0x00012000));  // (8192, 1)
        // Shifts, not multiplies: what the qword loses past bit 63 is the other
        // half, and what lands in its top byte no byte of the group takes.
        const v128_t halves = wasm_v128_or(wasm_i64x2_shl(quarters, 26), wasm_u64x2_shr(quarters, 32));
        const v128_t raised = wasm_i64x2_shl(halves, 4);
        const v128_t bytes = wasm_i8x16_shuffle(raised, halves, 6, 5, 4, 3, 2, 1, 0, 29, 28, 27, 26, 25, 24, 0, 0, 0);
        const v128_t straddler = wasm_i8x16_shuffle(halves, wasm_i64x2_const(0, 0), 16, 16, 16, 16, 16, 16, 14, 16, 16,
                                                    16, 16, 16, 16, 16, 16, 16);
        return wasm_v128_or(bytes, straddler);
    }

    // The largest character less 33 (valid: at most 93) in each byte and the
    // largest pair value (valid: at most 8191) in each 16-bit lane.
    struct Checks {
        v128_t chars;
        v128_t values;
    };

    // A pair's value, its first character in the low byte of a 16-bit lane.
    static v128_t pairValues(v128_t digits) noexcept {
        const v128_t first = wasm_v128_and(digits, wasm_i16x8_splat(0x00FF));
        return wasm_i16x8_add(wasm_i16x8_mul(first, wasm_i16x8_splat(kPairBase20)), wasm_u16x8_shr(digits, 8));
    }

    // Strict: each character less 33 goes into the checks and, as it stands,
    // into the pair's value (exact for valid characters; the checks catch the
    // others, whose bytes do not count).
    static v128_t decode(const Constants&, v128_t chars, Checks& checks) noexcept {
        const v128_t digits = wasm_i8x16_sub(chars, wasm_i8x16_splat(kFirstCode));
        checks.chars = wasm_u8x16_max(checks.chars, digits);
        const v128_t values = pairValues(digits);
        checks.values = wasm_u16x8_max(checks.values, values);
        return packValues<true>(values);
    }

    // Any characters: ((c1 - 33) * 94 + (c2 - 33)) modulo 8192.
    static v128_t decodeLenient(const Constants&, v128_t chars) noexcept {
        constexpr int kBias = kFirstCode * (kPairBase20 + 1);
        return packValues<false>(wasm_i16x8_sub(pairValues(chars), wasm_i16x8_splat(kBias)));
    }

    static Checks freshChecks() noexcept { return {wasm_i64x2_const(0, 0), wasm_i64x2_const(0, 0)}; }

    static bool passed(const Checks& checks) noexcept {
        const v128_t over = wasm_v128_or(wasm_u8x16_sub_sat(checks.chars, wasm_u8x16_splat(kLastCode20 - kFirstCode)),
                                         wasm_u16x8_sub_sat(checks.values, wasm_u16x8_splat(kMaxValue20)));
        return !wasm_v128_any_true(over);
    }
};

}  // namespace tarvinel::detail::wasm128
