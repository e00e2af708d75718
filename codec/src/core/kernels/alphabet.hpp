// What both methods' data lines are made of: group sizes, line sizes and the
// alphabets. Every kernel and every check asks these.
#pragma once

#include <cstddef>

#include "tarvinel/core.hpp"

namespace tarvinel::detail {

// Method 2.0: 13 bytes, as 8 values of 13 bits, become 8 pairs of characters.
inline constexpr std::size_t kGroupBytes20 = 13;
inline constexpr std::size_t kGroupChars20 = 16;
inline constexpr std::size_t kMinWidth20 = kMinWidth;
inline constexpr std::size_t kMaxWidth20 = kMaxWidth;
inline constexpr unsigned kPairBase20 = 94;
inline constexpr unsigned kMaxValue20 = 8191;

// Method 1.2: 7 bytes, as 8 fields of 7 bits, become 8 characters.
inline constexpr std::size_t kGroupBytes12 = 7;
inline constexpr std::size_t kGroupChars12 = 8;
inline constexpr std::size_t kGroupsPerLine12 = 9;

inline constexpr unsigned kFirstCode = 33;
inline constexpr unsigned kLastCode20 = 126;
inline constexpr unsigned kLastCode12 = 160;

constexpr bool inAlphabet20(unsigned char c) noexcept { return c >= kFirstCode && c <= kLastCode20; }
constexpr bool inAlphabet12(unsigned char c) noexcept { return c >= kFirstCode && c <= kLastCode12; }

// A pair of the method 2.0 alphabet that stands for a value of 13 bits.
constexpr bool validPair20(unsigned char first, unsigned char second) noexcept {
    return inAlphabet20(first) && inAlphabet20(second) &&
           (first - kFirstCode) * kPairBase20 + (second - kFirstCode) <= kMaxValue20;
}

}  // namespace tarvinel::detail
