// The loops of WebAssembly's 128-bit path, written once for both methods.
// A register holds 16 characters as two pieces of 8, which a line end may
// part (method 1.2's 9-group lines). The loops work in units of whole lines
// that fill whole registers (method 1.2: two lines), so that every piece's
// place in the text is a constant.
//
// A method type M provides:
//   kGroupBytes, kGroupChars, kLaneBytes     a register's bytes: kLaneBytes = 16 / kGroupChars * kGroupBytes
//   Constants constants()                     the byte tables, built in locals
//   v128_t encode(k, raw)                     bytes 0..kLaneBytes-1 to 16 characters
//   v128_t decode(k, chars, checks)           16 characters to kLaneBytes bytes, checks gathered
//   v128_t decodeLenient(k, chars)            the plain formulas, no checks
//   Checks freshChecks(), bool passed(checks)
//   the method's scalar kernels, for what the loops leave over (scalar_methods.hpp)
#pragma once

#include <wasm_simd128.h>

#include <cstdint>
#include <cstring>
#include <numeric>
#include <utility>

#include "../block_lines.hpp"
#include "../kernel_table.hpp"

namespace tarvinel::detail::wasm128 {

inline constexpr std::size_t kStepChars = 16;
inline constexpr std::size_t kPieceChars = 8;
// Registers decoded between two looks at the checks: blocks of 16 groups
// (method 2.0) and 32 (method 1.2).
inline constexpr std::size_t kStepsPerCheck = 16;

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

template <class L, std::size_t S>
inline v128_t loadStep(const char* text) noexcept {
    constexpr std::size_t p0 = L::piece(S, 0), p1 = L::piece(S, 1);
    if constexpr (p1 == p0 + kPieceChars) {
        return wasm_v128_load(text + p0);
    } else {
        return wasm_v128_load64_lane(text + p1, wasm_v128_load64_zero(text + p0), 1);
    }
}

template <class L, std::size_t S>
inline void storeStep(char* text, v128_t chars) noexcept {
    constexpr std::size_t p0 = L::piece(S, 0), p1 = L::piece(S, 1);
    if constexpr (p1 == p0 + kPieceChars) {
        wasm_v128_store(text + p0, chars);
    } else {
        wasm_v128_store64_lane(text + p0, chars, 0);
        wasm_v128_store64_lane(text + p1, chars, 1);
    }
}

// A register's bytes to `out`. A whole store writes 16 bytes; the one after
// it overwrites what lies past the register's own, but for the very last
// one, which writes only its own.
template <class M, bool Exact>
inline void storeBytes(std::uint8_t* out, v128_t bytes) noexcept {
    if constexpr (Exact) {
        std::uint8_t all[16];
        wasm_v128_store(all, bytes);
        std::memcpy(out, all, M::kLaneBytes);
    } else {
        wasm_v128_store(out, bytes);
    }
}

// A register's input, kLaneBytes long; reads 16 - kLaneBytes bytes past it.
inline v128_t loadRaw(const std::uint8_t* in) noexcept { return wasm_v128_load(in); }

// The loops as the table's entry points call them (see simd_entries.hpp).
struct Loops {
    template <class M, std::size_t LineChars>
    static std::size_t encodeLines(const std::uint8_t* in, std::size_t groups, char* out) noexcept;
    template <class M, std::size_t LineChars>
    static LinesDecoded decodeFullLines(const char* in, std::size_t len, std::size_t maxLines,
                                        std::uint8_t* out) noexcept;
    template <class M>
    static std::size_t decodeGroups(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
    template <class M>
    static void decodeGroupsLenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
};

// ---- encoding -------------------------------------------------------------

template <class M, std::size_t LineChars, std::size_t... S>
inline void encodeUnit(const typename M::Constants& k, const std::uint8_t* in, char* text,
                       std::index_sequence<S...>) noexcept {
    using L = Layout<LineChars>;
    (storeStep<L, S>(text, M::encode(k, loadRaw(in + S * M::kLaneBytes))), ...);
    for (std::size_t line = 0; line < L::lines; ++line) std::memcpy(text + line * L::lineBytes + LineChars, "\r\n", 2);
}

// Whole units by SIMD while a group follows them (the loads read a few bytes
// ahead), the rest by the scalar path.
template <class M, std::size_t LineChars>
std::size_t Loops::encodeLines(const std::uint8_t* in, std::size_t groups, char* out) noexcept {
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

// A line's CR LF, read as one little-endian 16-bit word.
inline constexpr std::uint32_t kLineEndWord = '\r' | '\n' << 8;

inline std::uint32_t lineEndWord(const char* at) noexcept {
    std::uint16_t word;
    std::memcpy(&word, at, 2);
    return word;
}

template <class M, std::size_t LineChars, std::size_t Units, std::size_t... I>
inline void decodeBlock(const typename M::Constants& k, const char* text, std::uint8_t* out, typename M::Checks& checks,
                        std::uint32_t& endsSeen, std::index_sequence<I...>) noexcept {
    using L = Layout<LineChars>;
    (storeBytes<M, I + 1 == Units * L::steps>(
         out + I * M::kLaneBytes, M::decode(k, loadStep<L, I % L::steps>(text + I / L::steps * L::textBytes), checks)),
     ...);
    // A line end is two bytes a line: cheaper read one word at a time than
    // gathered into a register.
    for (std::size_t line = 0; line < Units * L::lines; ++line)
        endsSeen |= lineEndWord(text + line * L::lineBytes + LineChars) ^ kLineEndWord;
}

// Full lines of LineChars characters, a block of whole units at a time.
template <class M, std::size_t LineChars>
LinesDecoded Loops::decodeFullLines(const char* in, std::size_t len, std::size_t maxLines, std::uint8_t* out) noexcept {
    using L = Layout<LineChars>;
    constexpr std::size_t lineGroups = LineChars / M::kGroupChars;
    constexpr std::size_t units = (kStepsPerCheck + L::steps - 1) / L::steps;
    constexpr std::size_t blockText = units * L::textBytes;
    constexpr std::size_t blockLines = units * L::lines;
    const typename M::Constants k = M::constants();
    return decodeLinesInBlocks<M>(in, len, lineGroups, maxLines, out, {blockText, blockLines},
                                  [&](const char* text, std::uint8_t* bytes) {
                                      typename M::Checks checks = M::freshChecks();
                                      std::uint32_t endsSeen = 0;
                                      decodeBlock<M, LineChars, units>(k, text, bytes, checks, endsSeen,
                                                                       std::make_index_sequence<units * L::steps>{});
                                      return endsSeen == 0 && M::passed(checks);
                                  });
}

// Groups without line ends, strict: blocks checked lazily, the block that
// fails (and the tail) by the scalar path, which names the first bad group.
template <class M>
std::size_t Loops::decodeGroups(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    constexpr std::size_t stepGroups = kStepChars / M::kGroupChars;
    constexpr std::size_t blockGroups = stepGroups * kStepsPerCheck;
    const typename M::Constants k = M::constants();
    std::size_t g = 0;
    for (; g + blockGroups <= groups; g += blockGroups) {
        typename M::Checks checks = M::freshChecks();
        const char* text = in + g * M::kGroupChars;
        std::uint8_t* bytes = out + g * M::kGroupBytes;
        for (std::size_t s = 0; s + 1 < kStepsPerCheck; ++s)
            storeBytes<M, false>(bytes + s * M::kLaneBytes,
                                 M::decode(k, wasm_v128_load(text + s * kStepChars), checks));
        constexpr std::size_t last = kStepsPerCheck - 1;
        storeBytes<M, true>(bytes + last * M::kLaneBytes,
                            M::decode(k, wasm_v128_load(text + last * kStepChars), checks));
        if (!M::passed(checks)) break;
    }
    return g + M::scalarDecodeGroups(in + g * M::kGroupChars, groups - g, out + g * M::kGroupBytes);
}

template <class M>
void Loops::decodeGroupsLenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    constexpr std::size_t stepGroups = kStepChars / M::kGroupChars;
    const typename M::Constants k = M::constants();
    std::size_t g = 0;
    // Whole stores while another step follows to overwrite their spill.
    for (; g + 2 * stepGroups <= groups; g += stepGroups)
        storeBytes<M, false>(out + g * M::kGroupBytes, M::decodeLenient(k, wasm_v128_load(in + g * M::kGroupChars)));
    for (; g + stepGroups <= groups; g += stepGroups)
        storeBytes<M, true>(out + g * M::kGroupBytes, M::decodeLenient(k, wasm_v128_load(in + g * M::kGroupChars)));
    M::scalarDecodeGroupsLenient(in + g * M::kGroupChars, groups - g, out + g * M::kGroupBytes);
}

}  // namespace tarvinel::detail::wasm128
