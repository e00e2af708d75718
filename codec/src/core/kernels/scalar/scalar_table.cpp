/*
 * Defines the scalar kernel set from each method's scalar statement.
 */
#include "scalar_methods.hpp"

namespace tarvinel::detail::scalar {

// Method 2.0's kernels come first, then method 1.2's.
const KernelSet kKernels{kernelsOf<Method20Base>(), kernelsOf<Method12Base>()};

}  // namespace tarvinel::detail::scalar
