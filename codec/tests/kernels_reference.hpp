// A deliberately slow model of both group codes, one bit at a time, against
// which the word-at-a-time kernels are compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvinel::reference {

using Bytes = std::vector<std::uint8_t>;

// Bits of a byte string, the first byte's most significant bit first.
inline std::vector<int> bitsOf(const std::uint8_t* bytes, std::size_t n) {
    std::vector<int> bits;
    for (std::size_t i = 0; i < n; ++i)
        for (int b = 7; b >= 0; --b) bits.push_back((bytes[i] >> b) & 1);
    return bits;
}

// Packs bits eight to a byte, first bit into the most significant place; a tail of fewer than
// eight bits is dropped, so 104 bits give 13 bytes.
inline Bytes bytesOf(const std::vector<int>& bits) {
    Bytes bytes(bits.size() / 8, 0);
    for (std::size_t i = 0; i < bytes.size() * 8; ++i)
        bytes[i / 8] = static_cast<std::uint8_t>(bytes[i / 8] | (bits[i] << (7 - i % 8)));
    return bytes;
}

// Reads `count` bits starting at `from` as one number, most significant first: bits 1,0,1 give 5.
// The caller must keep from + count within `bits`.
inline unsigned takeBits(const std::vector<int>& bits, std::size_t from, int count) {
    unsigned v = 0;
    for (int i = 0; i < count; ++i) v = v * 2 + static_cast<unsigned>(bits[from + i]);
    return v;
}

// Inverse of takeBits: writes only the low `count` bits of `value`, most significant first, so
// higher bits of `value` are ignored.
inline void appendBits(std::vector<int>& bits, unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i) bits.push_back(static_cast<int>((value >> i) & 1));
}

// Goes through unsigned char so that codes above 127 come out as 128..255 even where char is
// signed.
inline unsigned code(char c) { return static_cast<unsigned char>(c); }

// ---- method 2.0 -----------------------------------------------------------

inline std::string encode20(const std::uint8_t* bytes, std::size_t groups) {
    // Each group of 13 bytes is 104 bits, read as eight 13-bit values, each written as two
    // characters.
    const std::vector<int> bits = bitsOf(bytes, 13 * groups);
    std::string text;
    for (std::size_t at = 0; at < bits.size(); at += 13) {
        const unsigned v = takeBits(bits, at, 13);
        // Values reach 8191, so the first character runs 33..120 and the second 33..126; 8191
        // gives 'x' then '.', as in the all-ones group.
        text += static_cast<char>(33 + v / 94);
        text += static_cast<char>(33 + v % 94);
    }
    return text;
}

inline unsigned pairValue20(char c1, char c2) {
    // Signed arithmetic, since a code below 33 makes a negative term.
    const int v = (static_cast<int>(code(c1)) - 33) * 94 + (static_cast<int>(code(c2)) - 33);
    // The double modulo keeps negatives in range: -1 becomes 8191.
    return static_cast<unsigned>(((v % 8192) + 8192) % 8192);
}

inline bool validPair20(char c1, char c2) {
    const auto inAlphabet = [](char c) { return code(c) >= 33 && code(c) <= 126; };
    // Two alphabet characters can reach 93 * 94 + 93 = 8835, so a pair is valid only up to 8191.
    return inAlphabet(c1) && inAlphabet(c2) && (code(c1) - 33) * 94 + (code(c2) - 33) <= 8191;
}

// Any characters: each pair's value modulo 8192.
inline Bytes decode20(const char* text, std::size_t groups) {
    std::vector<int> bits;
    // Eight pairs of 13 bits per 16-character group give the group's 13 bytes.
    for (std::size_t i = 0; i < 16 * groups; i += 2) appendBits(bits, pairValue20(text[i], text[i + 1]), 13);
    return bytesOf(bits);
}

inline std::size_t firstInvalidGroup20(const char* text, std::size_t groups) {
    for (std::size_t g = 0; g < groups; ++g)
        for (std::size_t i = 16 * g; i < 16 * (g + 1); i += 2)
            if (!validPair20(text[i], text[i + 1])) return g;
    // All groups valid: the count itself is returned.
    return groups;
}

// Lays groups out `width` to a line, the last line holding the remainder, each ending in CR LF;
// bytes past the last whole group are ignored.
inline std::string lines20(const Bytes& bytes, std::size_t width) {
    const std::size_t groups = bytes.size() / 13;
    std::string text;
    for (std::size_t g = 0; g < groups; g += width) {
        const std::size_t n = groups - g < width ? groups - g : width;
        text += encode20(bytes.data() + 13 * g, n) + "\r\n";
    }
    return text;
}

// ---- method 1.2 -----------------------------------------------------------

inline std::string encode12(const std::uint8_t* bytes, std::size_t groups) {
    const std::vector<int> bits = bitsOf(bytes, 7 * groups);
    std::string text;
    // Seven bytes make eight 7-bit values, written as codes 33..160.
    for (std::size_t at = 0; at < bits.size(); at += 7) text += static_cast<char>(33 + takeBits(bits, at, 7));
    return text;
}

inline bool valid12(char c) { return code(c) >= 33 && code(c) <= 160; }

// Characters of the alphabet: their 7-bit values, concatenated.
inline Bytes decodeValid12(const char* text, std::size_t groups) {
    std::vector<int> bits;
    // Only the low seven bits of each value are taken, which is exact for characters of the
    // alphabet.
    for (std::size_t i = 0; i < 8 * groups; ++i) appendBits(bits, code(text[i]) - 33, 7);
    return bytesOf(bits);
}

// Any characters: byte k of a group is
// ((x_k mod 2^(7-k)) * 2^(k+1) + x_(k+1) div 2^(6-k)) mod 256
// on the 8-bit values x = (code - 33) mod 256.
inline Bytes decodeLenient12(const char* text, std::size_t groups) {
    Bytes bytes;
    for (std::size_t g = 0; g < groups; ++g) {
        unsigned x[8];
        // Adding 256 before subtracting keeps the unsigned value from wrapping: code 0 becomes
        // 223.
        for (int k = 0; k < 8; ++k) x[k] = (code(text[8 * g + k]) + 256 - 33) % 256;
        for (int k = 0; k < 7; ++k) {
            const unsigned high = (x[k] % (1u << (7 - k))) << (k + 1);
            bytes.push_back(static_cast<std::uint8_t>((high + (x[k + 1] >> (6 - k))) % 256));
        }
    }
    return bytes;
}

inline std::size_t firstInvalidGroup12(const char* text, std::size_t groups) {
    // The position divided by eight names the group holding the first character outside 33..160.
    for (std::size_t i = 0; i < 8 * groups; ++i)
        if (!valid12(text[i])) return i / 8;
    return groups;
}

// Lines here always hold nine groups, 63 bytes, whatever width the caller asks for.
inline std::string lines12(const Bytes& bytes) {
    const std::size_t groups = bytes.size() / 7;
    std::string text;
    for (std::size_t g = 0; g < groups; g += 9) {
        const std::size_t n = groups - g < 9 ? groups - g : 9;
        text += encode12(bytes.data() + 7 * g, n) + "\r\n";
    }
    return text;
}

}  // namespace tarvinel::reference
