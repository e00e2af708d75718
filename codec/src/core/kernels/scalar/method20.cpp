#include <array>
#include <cstring>

#include "../alphabet.hpp"
#include "../line_end.hpp"
#include "scalar_kernels.hpp"
#include "swar.hpp"

namespace tarvinel::detail::scalar {
namespace {

using swar::everyByte;
using swar::everyLane16;

constexpr std::uint64_t kValueMask = 8191;

// ---- encoding -------------------------------------------------------------

// The two characters of each value's pair, in text order.
using Pair = std::array<char, 2>;
constexpr std::array<Pair, 8192> makePairTable() {
    std::array<Pair, 8192> table{};
    for (unsigned v = 0; v < table.size(); ++v) {
        table[v] = {static_cast<char>(33 + v / 94), static_cast<char>(33 + v % 94)};
    }
    return table;
}
constexpr std::array<Pair, 8192> kPairs = makePairTable();

// One 2-byte store per value is cheaper than assembling a word of pairs.
inline void storePair(char* out, std::uint64_t value) noexcept { std::memcpy(out, kPairs[value].data(), 2); }

inline void encodeGroup20(const std::uint8_t* in, char* out) noexcept {
    // Two overlapping words cover the 104 bits: values 1-4 lie wholly in the
    // first (bits 103..40), values 5-8 wholly in the second (bits 63..0).
    const std::uint64_t high = swar::loadBig64(in);
    const std::uint64_t low = swar::loadBig64(in + 5);
    storePair(out, high >> 51);
    storePair(out + 2, (high >> 38) & kValueMask);
    storePair(out + 4, (high >> 25) & kValueMask);
    storePair(out + 6, (high >> 12) & kValueMask);
    storePair(out + 8, (low >> 39) & kValueMask);
    storePair(out + 10, (low >> 26) & kValueMask);
    storePair(out + 12, (low >> 13) & kValueMask);
    storePair(out + 14, low & kValueMask);
}

template <int Width>
char* encodeWholeLines20(const std::uint8_t* in, std::size_t lines, char* out) noexcept {
    for (std::size_t line = 0; line < lines; ++line) {
#pragma GCC unroll 5
        for (int g = 0; g < Width; ++g) encodeGroup20(in + 13 * g, out + 16 * g);
        storeLineEnd(out + 16 * Width);
        in += 13 * Width;
        out += 16 * Width + 2;
    }
    return out;
}

char* encodeWholeLines20(const std::uint8_t* in, std::size_t lines, std::size_t width, char* out) noexcept {
    switch (width) {
        case 1: return encodeWholeLines20<1>(in, lines, out);
        case 2: return encodeWholeLines20<2>(in, lines, out);
        case 3: return encodeWholeLines20<3>(in, lines, out);
        case 4: return encodeWholeLines20<4>(in, lines, out);
        case 5: return encodeWholeLines20<5>(in, lines, out);
        default: break;
    }
    for (std::size_t line = 0; line < lines; ++line) {
        encodeGroups20(in, width, out);
        storeLineEnd(out + 16 * width);
        in += 13 * width;
        out += 16 * width + 2;
    }
    return out;
}

// ---- decoding -------------------------------------------------------------

// What the strict decoder has seen so far, kept as words so that the test
// costs a few instructions per 8 characters and one branch per block.
struct Verdict20 {
    std::uint64_t foreign = 0;  // bit 7 of a byte set: a character outside 33..126
    std::uint64_t overMax = 0;  // bit 13 of a lane set: a pair above 8191

    bool ok() const noexcept { return ((foreign & everyByte(0x80)) | (overMax & everyLane16(0x2000))) == 0; }
};

constexpr std::uint64_t kLowBytes = 0x00FF00FF00FF00FFull;

// Four 13-bit lanes, first value in the top lane, to 52 bits with the first
// value on top, shifted left by 9 (see storeGroup20): pairs of lanes to 26
// bits at bit 3 of each 32-bit half, then the halves to 52 bits at bit 9,
// as x*8 + y and x*64 + y instead of shifting y down. The masks also take
// each lane modulo 8192.
inline std::uint64_t packLanes20(std::uint64_t lanes) noexcept {
    const std::uint64_t halves = (lanes & 0x00001FFF00001FFFull) * 8 + (lanes & 0x1FFF00001FFF0000ull);
    return (halves & 0x000000001FFFFFF8ull) * 64 + (halves & 0x1FFFFFF800000000ull);
}

// Four pairs (8 characters) to their values, checked.
inline std::uint64_t fourValues20(const char* s, Verdict20& verdict) noexcept {
    const std::uint64_t w = swar::loadBig64(s);  // lane i: c1 * 256 + c2 of pair 4-i
    // Subtracting 33 from every byte at once borrows across bytes only when
    // some byte is below 33, and then the lowest such byte of x gets bit 7
    // set. Bytes of 161 and more have it set in x too, bytes of 127 to 160
    // in x + 34 (a carry between bytes of x + 34 comes only from a byte of x
    // that has bit 7 set already).
    const std::uint64_t x = w - everyByte(33);
    verdict.foreign |= x | (x + everyByte(34));
    swar::keepAccumulating(verdict.foreign);
    // 256*x1 + x2 - 162*x1 = 94*x1 + x2, at most 8835 for valid characters.
    const std::uint64_t values = x - ((x >> 8) & kLowBytes) * 162;
    verdict.overMax |= values;
    swar::keepAccumulating(verdict.overMax);
    return packLanes20(values);
}

// Any characters: ((c1 - 33) * 94 + (c2 - 33)) mod 8192 per pair.
inline std::uint64_t fourValues20Lenient(const char* s) noexcept {
    const std::uint64_t w = swar::loadBig64(s);
    // 256*c1 + c2 - 162*c1 = 94*c1 + c2: at most 24225, no borrow across
    // lanes; adding 8192 - 3135 takes off the bias modulo 8192 and stays
    // below 2^16.
    const std::uint64_t raw = w - ((w >> 8) & kLowBytes) * 162;
    return packLanes20(raw + everyLane16(8192 - 3135));
}

// The group's 104 bits are first << 52 | second, both given shifted left
// by 9. Two overlapping stores write its 13 bytes and nothing else: bytes
// 0-4 come from the first alone, and the second store overwrites what the
// first one put into bytes 5-7.
inline void storeGroup20(std::uint8_t* out, std::uint64_t first, std::uint64_t second) noexcept {
    swar::storeBig64(out, first << 3);
    swar::storeBig64(out + 5, (first << 43) | (second >> 9));
}

// Decodes `Groups` groups and tells whether all of them were valid. Writes
// 13 bytes per group, also for invalid ones.
template <int Groups>
inline bool decodeBlock20(const char* in, std::uint8_t* out) noexcept {
    Verdict20 verdict;
#pragma GCC unroll 5
    for (int g = 0; g < Groups; ++g) {
        const std::uint64_t first = fourValues20(in + 16 * g, verdict);
        const std::uint64_t second = fourValues20(in + 16 * g + 8, verdict);
        storeGroup20(out + 13 * g, first, second);
    }
    return verdict.ok();
}

bool validGroups20(const char* in, std::size_t groups) noexcept {
    Verdict20 verdict;
    for (std::size_t g = 0; g < groups; ++g, in += 16) {
        fourValues20(in, verdict);
        fourValues20(in + 8, verdict);
    }
    return verdict.ok();
}

template <int Width>
LinesDecoded decodeWholeLines20(const char* in, std::size_t len, std::size_t maxLines, std::uint8_t* out) noexcept {
    constexpr std::size_t kLineChars = 16 * Width;
    const char* const end = in + len;
    std::size_t pos = 0, lines = 0;
    while (lines < maxLines && kLineChars < len - pos) {
        const std::size_t lineEnd = lineEndAt(in + pos + kLineChars, end);
        if (lineEnd == 0) break;
        if (!decodeBlock20<Width>(in + pos, out)) break;
        out += 13 * Width;
        pos += kLineChars + lineEnd;
        ++lines;
    }
    return {pos, lines};
}

LinesDecoded decodeWideLines20(const char* in, std::size_t len, std::size_t width, std::size_t maxLines,
                               std::uint8_t* out) noexcept {
    const std::size_t lineChars = 16 * width;
    const char* const end = in + len;
    std::size_t pos = 0, lines = 0;
    while (lines < maxLines && lineChars < len - pos) {
        const std::size_t lineEnd = lineEndAt(in + pos + lineChars, end);
        if (lineEnd == 0 || !validGroups20(in + pos, width)) break;
        decodeGroups20Lenient(in + pos, width, out);
        out += 13 * width;
        pos += lineChars + lineEnd;
        ++lines;
    }
    return {pos, lines};
}

}  // namespace

void encodeGroups20(const std::uint8_t* in, std::size_t groups, char* out) noexcept {
    for (std::size_t g = 0; g < groups; ++g) encodeGroup20(in + 13 * g, out + 16 * g);
}

std::size_t decodeGroups20(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    constexpr std::size_t kBlock = 4;
    std::size_t g = 0;
    for (; g + kBlock <= groups; g += kBlock) {
        if (!decodeBlock20<kBlock>(in + 16 * g, out + 13 * g)) break;
    }
    // The tail, or the block that failed, group by group to find the culprit.
    for (; g < groups; ++g) {
        if (!decodeBlock20<1>(in + 16 * g, out + 13 * g)) return g;
    }
    return groups;
}

void decodeGroups20Lenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
    for (std::size_t g = 0; g < groups; ++g, in += 16, out += 13) {
        storeGroup20(out, fourValues20Lenient(in), fourValues20Lenient(in + 8));
    }
}

std::size_t encodeLines20(const std::uint8_t* in, std::size_t groups, std::size_t width, char* out) noexcept {
    if (width < 1 || groups == 0) return 0;
    const std::size_t perLine = width;
    const std::size_t wholeLines = groups / perLine;
    char* const start = out;
    out = encodeWholeLines20(in, wholeLines, width, out);
    const std::size_t rest = groups - wholeLines * perLine;
    if (rest > 0) {
        encodeGroups20(in + 13 * perLine * wholeLines, rest, out);
        out += 16 * rest;
        storeLineEnd(out);
        out += 2;
    }
    return static_cast<std::size_t>(out - start);
}

LinesDecoded decodeFullLines20(const char* in, std::size_t len, std::size_t width, std::size_t maxLines,
                               std::uint8_t* out) noexcept {
    switch (width) {
        case 1: return decodeWholeLines20<1>(in, len, maxLines, out);
        case 2: return decodeWholeLines20<2>(in, len, maxLines, out);
        case 3: return decodeWholeLines20<3>(in, len, maxLines, out);
        case 4: return decodeWholeLines20<4>(in, len, maxLines, out);
        case 5: return decodeWholeLines20<5>(in, len, maxLines, out);
        default: break;
    }
    if (width < 1) return {0, 0};
    return decodeWideLines20(in, len, width, maxLines, out);
}

std::size_t firstBadColumn20(const char* group) noexcept {
    const auto* s = reinterpret_cast<const unsigned char*>(group);
    for (std::size_t i = 0; i < kGroupChars20; i += 2) {
        if (!inAlphabet20(s[i])) return i;
        if (!inAlphabet20(s[i + 1])) return i + 1;
        if (!validPair20(s[i], s[i + 1])) return i;
    }
    return 0;
}

}  // namespace tarvinel::detail::scalar
