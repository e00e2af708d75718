// The word-at-a-time kernels: the reference every other path is tested
// against, the fallback on any CPU, and the tails of the SIMD paths.
#pragma once

#include "../kernel_table.hpp"

namespace tarvinel::detail::scalar {

extern const KernelSet kKernels;

// ---- method 2.0 ----
// Reads 13*groups bytes, writes 16*groups characters.
void encodeGroups20(const std::uint8_t* in, std::size_t groups, char* out) noexcept;
std::size_t encodeLines20(const std::uint8_t* in, std::size_t groups, std::size_t lineGroups, char* out) noexcept;
std::size_t decodeGroups20(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
void decodeGroups20Lenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
LinesDecoded decodeFullLines20(const char* in, std::size_t len, std::size_t lineGroups, std::size_t maxLines,
                               std::uint8_t* out) noexcept;
std::size_t firstBadColumn20(const char* group) noexcept;

// ---- method 1.2 ----
// Reads 7*groups bytes, writes 8*groups characters.
void encodeGroups12(const std::uint8_t* in, std::size_t groups, char* out) noexcept;
std::size_t encodeLines12(const std::uint8_t* in, std::size_t groups, std::size_t lineGroups, char* out) noexcept;
std::size_t decodeGroups12(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
void decodeGroups12Lenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
LinesDecoded decodeFullLines12(const char* in, std::size_t len, std::size_t lineGroups, std::size_t maxLines,
                               std::uint8_t* out) noexcept;
std::size_t firstBadColumn12(const char* group) noexcept;

}  // namespace tarvinel::detail::scalar
