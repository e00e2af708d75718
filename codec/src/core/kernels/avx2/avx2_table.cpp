// The AVX2 path's table: the loops instantiated for both methods.
#include "../simd_entries.hpp"
#include "avx2_kernels.hpp"
#include "line_loops.hpp"
#include "method12.hpp"
#include "method20.hpp"

namespace tarvinel::detail::avx2 {

// The column searches of the error path are the scalar ones (they run once
// per refused group).
const KernelSet kKernels{SimdEntries<Loops, Method20>::kernels(), SimdEntries<Loops, Method12>::kernels()};

bool cpuRuns() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}  // namespace tarvinel::detail::avx2
