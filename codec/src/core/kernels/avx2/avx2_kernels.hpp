// The AVX2 path: 32 characters a register, two 128-bit lanes that each
// hold whole groups (method 2.0: one, method 1.2: two). Its functions carry
// their instruction set as target attributes, so that the rest of the
// program runs on any x86-64 CPU.
#pragma once

#include "../kernel_table.hpp"

#define TARVINEL_AVX2 __attribute__((target("avx2")))

namespace tarvinel::detail::avx2 {

extern const KernelSet kKernels;

// Whether this CPU (and its operating system) runs the path.
bool cpuRuns() noexcept;

}  // namespace tarvinel::detail::avx2
