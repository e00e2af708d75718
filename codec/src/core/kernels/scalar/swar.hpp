// Word-at-a-time helpers shared by the group kernels: unaligned loads and
// stores in an explicit byte order, and constants that repeat a value in
// every byte or every 16-bit lane of a 64-bit word.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace tarvinel::detail::swar {

inline std::uint64_t toBig(std::uint64_t v) noexcept {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
    return v;
}

inline std::uint32_t toBig(std::uint32_t v) noexcept {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(v);
    return v;
}

// The first byte in memory becomes the most significant byte.
inline std::uint64_t loadBig64(const void* p) noexcept {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return toBig(v);
}

// The most significant byte goes to the lowest address.
inline void storeBig64(void* p, std::uint64_t v) noexcept {
    v = toBig(v);
    std::memcpy(p, &v, sizeof v);
}

// The lowest byte goes to the lowest address.
inline void storeLittle64(void* p, std::uint64_t v) noexcept {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    std::memcpy(p, &v, sizeof v);
}

inline void storeBig32(void* p, std::uint32_t v) noexcept {
    v = toBig(v);
    std::memcpy(p, &v, sizeof v);
}

// Stores the low 56 bits of v as 7 bytes, most significant first, without
// touching the byte after them.
inline void storeBig56(void* p, std::uint64_t v) noexcept {
    auto* b = static_cast<unsigned char*>(p);
    storeBig32(b, static_cast<std::uint32_t>(v >> 24));
    storeBig32(b + 3, static_cast<std::uint32_t>(v));
}

// Reads exactly 7 bytes, most significant first, into the low 56 bits.
inline std::uint64_t loadBig56(const void* p) noexcept {
    std::uint64_t v = 0;
    std::memcpy(reinterpret_cast<unsigned char*>(&v) + 1, p, 7);
    return toBig(v);
}

// An empty barrier on a running accumulator. Without it the compiler turns
// a block's worth of `acc |= term` into a tree at the block's end, keeping
// every term alive meanwhile and spilling them to the stack.
inline void keepAccumulating(std::uint64_t& acc) noexcept {
#if defined(__GNUC__)
    __asm__("" : "+r"(acc));
#else
    (void)acc;
#endif
}

inline constexpr std::uint64_t everyByte(std::uint8_t b) noexcept { return 0x0101010101010101ull * b; }
inline constexpr std::uint64_t everyLane16(std::uint16_t v) noexcept { return 0x0001000100010001ull * v; }

}  // namespace tarvinel::detail::swar
