// The AVX-512 path's table: the loops instantiated for both methods.
// GCC 12's masked intrinsics fill their unused source with a self-initialised
// "undefined" vector, which its own flow analysis then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include "../simd_entries.hpp"
#include "avx512_kernels.hpp"
#include "line_loops.hpp"
#include "method12.hpp"
#include "method20.hpp"

namespace tarvinel::detail::avx512 {

// The column searches of the error path are the scalar ones (they run once
// per refused group).
const KernelSet kKernels{SimdEntries<Loops, Method20>::kernels(), SimdEntries<Loops, Method12>::kernels()};

bool cpuRuns() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("bmi2");
}

}  // namespace tarvinel::detail::avx512
