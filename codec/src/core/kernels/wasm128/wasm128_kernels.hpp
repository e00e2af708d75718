// WebAssembly's 128-bit SIMD path: 16 characters a register, the AVX2
// path's algorithms on one of its lanes (method 2.0: one group a register,
// method 1.2: two). Only a build for WebAssembly with SIMD (-msimd128)
// compiles it; such a module is only ever instantiated by an engine that
// runs SIMD, so the path needs no probe of its own.
#pragma once

#include "../kernel_table.hpp"

namespace tarvinel::detail::wasm128 {

extern const KernelSet kKernels;

}  // namespace tarvinel::detail::wasm128
