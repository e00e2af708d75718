// The AVX-512 path (with VBMI's byte permutes and multishift): 64 characters
// a register. Its functions carry their instruction set as target
// attributes, so that the rest of the program runs on any x86-64 CPU.
#pragma once

#include "../kernel_table.hpp"

#define TARVINEL_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,bmi2")))

namespace tarvinel::detail::avx512 {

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

}  // namespace tarvinel::detail::avx512
