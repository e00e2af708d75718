#include "../alphabet.hpp"
#include "../scalar/scalar_kernels.hpp"
#include "avx512_kernels.hpp"

namespace tarvinel::detail::avx512 {

// The lenient method 1.2 decoder carries an 8th bit between fields, which
// the packing here has no room for: it stays scalar, as do the column
// searches of the error path.
const KernelSet kKernels{
    {kGroupBytes20, kGroupChars20, kMinWidth20, kMaxWidth20, encodeLines20, decodeGroups20, decodeGroups20Lenient,
     decodeFullLines20, scalar::firstBadColumn20},
    {kGroupBytes12, kGroupChars12, kGroupsPerLine12, kGroupsPerLine12, encodeLines12, decodeGroups12,
     scalar::decodeGroups12Lenient, decodeFullLines12, scalar::firstBadColumn12},
};

bool cpuRuns() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
           __builtin_cpu_supports("bmi2");
}

}  // namespace tarvinel::detail::avx512
