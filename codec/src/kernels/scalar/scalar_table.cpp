/*
 * Gathers the scalar kernels and their group constants into one KernelSet, method 2.0 first, then
 * method 1.2 with a fixed line width.
 */
#include "../alphabet.hpp"
#include "scalar_kernels.hpp"

namespace tarvinel::detail::scalar {

const KernelSet kKernels{
    {kGroupBytes20, kGroupChars20, kMinWidth20, kMaxWidth20, encodeLines20, decodeGroups20, decodeGroups20Lenient,
     decodeFullLines20, firstBadColumn20},
    {kGroupBytes12, kGroupChars12, kGroupsPerLine12, kGroupsPerLine12, encodeLines12, decodeGroups12,
     decodeGroups12Lenient, decodeFullLines12, firstBadColumn12},
};

}  // namespace tarvinel::detail::scalar
