#include "../alphabet.hpp"
#include "../scalar/scalar_kernels.hpp"
#include "avx2_kernels.hpp"

namespace tarvinel::detail::avx2 {

// The column searches of the error path stay scalar: they run once per
// refused group.
const KernelSet kKernels{
    {kGroupBytes20, kGroupChars20, kMinWidth20, kMaxWidth20, encodeLines20, decodeGroups20, decodeGroups20Lenient,
     decodeFullLines20, scalar::firstBadColumn20},
    {kGroupBytes12, kGroupChars12, kGroupsPerLine12, kGroupsPerLine12, encodeLines12, decodeGroups12,
     decodeGroups12Lenient, decodeFullLines12, scalar::firstBadColumn12},
};

bool cpuRuns() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}  // namespace tarvinel::detail::avx2
