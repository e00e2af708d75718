// The AVX2 path: 32 characters a register, two 128-bit lanes that each
// hold whole groups (method 2.0: one, method 1.2: two). Its functions carry
// their instruction set as target attributes, so that the rest of the
// program runs on any x86-64 CPU.
#pragma once

#include "../kernel_table.hpp"

#define TARVINEL_AVX2 __attribute__((target("avx2")))

namespace tarvinel::detail::avx2 {

extern const KernelSet kKernels;

std::size_t encodeLines20(const std::uint8_t* in, std::size_t groups, std::size_t lineGroups, char* out) noexcept;
std::size_t decodeGroups20(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
void decodeGroups20Lenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
LinesDecoded decodeFullLines20(const char* in, std::size_t len, std::size_t lineGroups, std::size_t maxLines,
                               std::uint8_t* out) noexcept;

std::size_t encodeLines12(const std::uint8_t* in, std::size_t groups, std::size_t lineGroups, char* out) noexcept;
std::size_t decodeGroups12(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
void decodeGroups12Lenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept;
LinesDecoded decodeFullLines12(const char* in, std::size_t len, std::size_t lineGroups, std::size_t maxLines,
                               std::uint8_t* out) noexcept;

// Whether this CPU (and its operating system) runs the path.
bool cpuRuns() noexcept;

}  // namespace tarvinel::detail::avx2
