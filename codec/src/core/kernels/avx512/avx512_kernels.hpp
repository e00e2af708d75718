// The AVX-512 path (with VBMI's byte permutes and multishift): 64 characters
// a register. Its functions carry their instruction set as target
// attributes, so that the rest of the program runs on any x86-64 CPU.
#pragma once

#include "../kernel_table.hpp"

#define TARVINEL_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,bmi2")))

namespace tarvinel::detail::avx512 {

extern const KernelSet kKernels;

// Whether this CPU (and its operating system) runs the path.
bool cpuRuns() noexcept;

}  // namespace tarvinel::detail::avx512
