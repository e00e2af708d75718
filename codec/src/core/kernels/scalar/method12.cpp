#include "../alphabet.hpp"
#include "../line_end.hpp"
#include "scalar_kernels.hpp"
#include "swar.hpp"

namespace tarvinel::detail::scalar {
namespace {

using swar::everyByte;

// ---- encoding -------------------------------------------------------------

// 56 bits to eight 7-bit fields, one per byte, the most significant field in
// the top byte: halves into 32-bit lanes, quarters into 16-bit lanes, then
// eighths into bytes. In the last two steps the upper part h of each lane
// moves left by k as v + h * (2^k - 1), fewer instructions than masking and
// shifting both parts.
inline std::uint64_t spreadFields7(std::uint64_t v) noexcept {
    v = (v & 0x000000000FFFFFFFull) | ((v << 4) & 0x0FFFFFFF00000000ull);
    v += (v & 0x0FFFC0000FFFC000ull) * 3;
    v += v & 0x3F803F803F803F80ull;
    return v;
}

inline void encodeGroup12(std::uint64_t bits56, char* out) noexcept {
    // Fields are at most 127, so adding 33 never carries into the next byte.
    swar::storeBig64(out, spreadFields7(bits56) + everyByte(33));
}

// Reads 8 bytes for a group of 7: only for a group that has a successor.
inline void encodeInnerGroup12(const std::uint8_t* in, char* out) noexcept {
    encodeGroup12(swar::loadBig64(in) >> 8, out);
}

// ---- decoding -------------------------------------------------------------

// Bit 7 of every byte stays set while every character seen is in 33..160.
struct Verdict12 {
    std::uint64_t inAlphabet = ~0ull;
    bool ok() const noexcept { return (~inAlphabet & everyByte(0x80)) == 0; }
};

// Inverse of spreadFields7 (its first step in the subtracting form).
inline std::uint64_t gatherFields7(std::uint64_t x) noexcept {
    x -= (x >> 1) & 0x3F803F803F803F80ull;
    x = (x & 0x00003FFF00003FFFull) | ((x >> 2) & 0x0FFFC0000FFFC000ull);
    x = (x & 0x000000000FFFFFFFull) | ((x >> 4) & 0x00FFFFFFF0000000ull);
    return x;
}

// Eight characters to the group's 56 bits.
inline std::uint64_t groupBits12(const char* s, Verdict12& verdict) noexcept {
    const std::uint64_t w = swar::loadBig64(s);
    // Per byte (c | 128) - 33 cannot borrow. Its bit 7 differs from that of c
    // exactly when c is in 33..160, and its low 7 bits are then c - 33.
    const std::uint64_t shifted = (w | everyByte(0x80)) - everyByte(33);
    verdict.inAlphabet &= shifted ^ w;
    swar::keepAccumulating(verdict.inAlphabet);
    return gatherFields7(shifted & everyByte(0x7F));
}

// Decodes `Groups` groups; writes nothing and returns false when any of them
// holds a character outside the alphabet. Writes exactly 7 bytes per group.
template <int Groups>
inline bool decodeBlock12(const char* in, std::uint8_t* out) noexcept {
    std::uint64_t bits[Groups];
    Verdict12 verdict;
#pragma GCC unroll 9
    for (int g = 0; g < Groups; ++g) bits[g] = groupBits12(in + 8 * g, verdict);
    if (!verdict.ok()) return false;
        // An 8-byte store spills one byte into the next group, which overwrites it.
#pragma GCC unroll 9
    for (int g = 0; g + 1 < Groups; ++g) swar::storeBig64(out + 7 * g, bits[g] << 8);
    swar::storeBig56(out + 7 * (Groups - 1), bits[Groups - 1]);
    return true;
}

}  // namespace

void encodeGroups12(const std::uint8_t* in, std::size_t groups, char* out) noexcept {
    if (groups == 0) return;
    for (std::size_t g = 0; g + 1 < groups; ++g) encodeInnerGroup12(in + 7 * g, out + 8 * g);
    const std::size_t last = groups - 1;
    encodeGroup12(swar::loadBig56(in + 7 * last), out + 8 * last);
}

std::size_t decodeGroups12(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    constexpr std::size_t kBlock = kGroupsPerLine12;
    std::size_t g = 0;
    for (; g + kBlock <= groups; g += kBlock) {
        if (!decodeBlock12<kBlock>(in + 8 * g, out + 7 * g)) break;
    }
    // The tail, or the block that failed, group by group to find the culprit.
    for (; g < groups; ++g) {
        if (!decodeBlock12<1>(in + 8 * g, out + 7 * g)) return g;
    }
    return groups;
}

void decodeGroups12Lenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    for (std::size_t g = 0; g < groups; ++g, s += 8, out += 7) {
        unsigned x[8];
        for (int k = 0; k < 8; ++k) x[k] = static_cast<std::uint8_t>(s[k] - 33);
        // The byte formulas taken literally: outside the alphabet a value
        // has an 8th bit, which these sums carry instead of dropping.
        out[0] = static_cast<std::uint8_t>(x[0] * 2 + x[1] / 64);
        out[1] = static_cast<std::uint8_t>((x[1] % 64) * 4 + x[2] / 32);
        out[2] = static_cast<std::uint8_t>((x[2] % 32) * 8 + x[3] / 16);
        out[3] = static_cast<std::uint8_t>((x[3] % 16) * 16 + x[4] / 8);
        out[4] = static_cast<std::uint8_t>((x[4] % 8) * 32 + x[5] / 4);
        out[5] = static_cast<std::uint8_t>((x[5] % 4) * 64 + x[6] / 2);
        out[6] = static_cast<std::uint8_t>((x[6] % 2) * 128 + x[7]);
    }
}

std::size_t encodeLines12(const std::uint8_t* in, std::size_t groups, std::size_t lineGroups, char* out) noexcept {
    if (lineGroups == 0) return 0;
    char* const start = out;
    // While more groups follow the line, each of its groups may read 8 bytes.
    while (groups > lineGroups) {
        if (lineGroups == kGroupsPerLine12) {
#pragma GCC unroll 9
            for (std::size_t g = 0; g < kGroupsPerLine12; ++g) encodeInnerGroup12(in + 7 * g, out + 8 * g);
        } else {
            for (std::size_t g = 0; g < lineGroups; ++g) encodeInnerGroup12(in + 7 * g, out + 8 * g);
        }
        storeLineEnd(out + 8 * lineGroups);
        in += 7 * lineGroups;
        out += 8 * lineGroups + 2;
        groups -= lineGroups;
    }
    if (groups > 0) {
        encodeGroups12(in, groups, out);
        out += 8 * groups;
        storeLineEnd(out);
        out += 2;
    }
    return static_cast<std::size_t>(out - start);
}

LinesDecoded decodeFullLines12(const char* in, std::size_t len, std::size_t lineGroups, std::size_t maxLines,
                               std::uint8_t* out) noexcept {
    if (lineGroups == 0) return {0, 0};
    const std::size_t lineChars = kGroupChars12 * lineGroups;
    const char* const end = in + len;
    std::size_t pos = 0, lines = 0;
    while (lines < maxLines && lineChars < len - pos) {
        const std::size_t lineEnd = lineEndAt(in + pos + lineChars, end);
        if (lineEnd == 0) break;
        const bool valid = lineGroups == kGroupsPerLine12 ? decodeBlock12<kGroupsPerLine12>(in + pos, out)
                                                          : decodeGroups12(in + pos, lineGroups, out) == lineGroups;
        if (!valid) break;
        out += kGroupBytes12 * lineGroups;
        pos += lineChars + lineEnd;
        ++lines;
    }
    return {pos, lines};
}

std::size_t firstBadColumn12(const char* group) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(group);
    for (std::size_t i = 0; i < kGroupChars12; ++i)
        if (!inAlphabet12(s[i])) return i;
    return 0;
}

}  // namespace tarvinel::detail::scalar
