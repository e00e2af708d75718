// WebAssembly's 128-bit path's table: the loops instantiated for both
// methods.
#include "../simd_entries.hpp"
#include "line_loops.hpp"
#include "method12.hpp"
#include "method20.hpp"
#include "wasm128_kernels.hpp"

namespace tarvinel::detail::wasm128 {

// The column searches of the error path are the scalar ones (they run once
// per refused group).
const KernelSet kKernels{SimdEntries<Loops, Method20>::kernels(), SimdEntries<Loops, Method12>::kernels()};

}  // namespace tarvinel::detail::wasm128
