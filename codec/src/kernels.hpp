// Hot loops of both methods: whole groups and whole data lines, no I/O.
//
// Buffer contracts: `in` and `out` must not overlap; every pointer may be
// unaligned; the functions read and write exactly the bytes stated.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvinel::detail {

inline constexpr std::size_t kGroupBytes20 = 13;
inline constexpr std::size_t kGroupChars20 = 16;
inline constexpr std::size_t kGroupBytes12 = 7;
inline constexpr std::size_t kGroupChars12 = 8;
inline constexpr std::size_t kGroupsPerLine12 = 9;
// Method 2.0 writes 1 to kMaxWidth20 groups a line.
inline constexpr int kMaxWidth20 = 5;

// ---- Method 2.0 ----------------------------------------------------------

// Reads 13*groups bytes, writes 16*groups characters.
void encodeGroups20(const std::uint8_t* in, std::size_t groups, char* out) noexcept;

// Reads 16*groups characters, writes 13*groups bytes. Checks the alphabet:
// returns the index of the first group holding a character outside 33..126
// or a pair whose value exceeds 8191 (the groups before it are written, the
// space of the others may hold anything), or `groups` when every group is
// valid.
std::size_t decodeGroups20(const char* in, std::size_t groups, std::uint8_t* out) noexcept;

// As decodeGroups20 without checks: every pair gives
// ((c1 - 33) * 94 + (c2 - 33)) mod 8192, characters as unsigned bytes.
void decodeGroups20Lenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept;

// Encodes 13*groups bytes as data lines of `width` groups (1..5), each line
// followed by CR LF; the last line holds the remaining 1..width groups.
// Writes lineChars20(groups, width) characters and returns that number.
std::size_t encodeLines20(const std::uint8_t* in, std::size_t groups, int width, char* out) noexcept;
std::size_t lineChars20(std::size_t groups, int width) noexcept;

// Fast path of the strict decoder: decodes consecutive data lines of exactly
// `width` groups (16*width valid characters followed by "\r\n" or "\n"),
// at most maxLines of them, from in[0, len). Stops before the first line
// that is not of that form (a short line, a footer, a bad character,
// trailing blanks, a line end not yet in the buffer): the caller handles
// that line by the general path. Writes 13*width bytes per decoded line;
// when it stops at a line with a bad character, that line's 13*width bytes
// of `out` may hold anything (never more than maxLines lines are written).
struct LinesDecoded {
    std::size_t consumed;  // characters of `in` used, line ends included
    std::size_t lines;     // lines decoded
};
LinesDecoded decodeFullLines20(const char* in, std::size_t len, int width, std::size_t maxLines,
                               std::uint8_t* out) noexcept;

// ---- Method 1.2 ----------------------------------------------------------

// Reads 7*groups bytes, writes 8*groups characters (codes 33..160).
void encodeGroups12(const std::uint8_t* in, std::size_t groups, char* out) noexcept;

// Reads 8*groups characters, writes 7*groups bytes. Returns the index of the
// first group holding a character outside 33..160 (the groups before it are
// written), or `groups`.
std::size_t decodeGroups12(const char* in, std::size_t groups, std::uint8_t* out) noexcept;

// Without checks: every character's value is (code - 33) mod 256.
void decodeGroups12Lenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept;

// Encodes 7*groups bytes as data lines of 9 groups, each followed by CR LF.
std::size_t encodeLines12(const std::uint8_t* in, std::size_t groups, char* out) noexcept;
std::size_t lineChars12(std::size_t groups) noexcept;

// As decodeFullLines20 for lines of 72 characters (9 groups, 63 bytes).
LinesDecoded decodeFullLines12(const char* in, std::size_t len, std::size_t maxLines,
                               std::uint8_t* out) noexcept;

}  // namespace tarvinel::detail
