// Each method's one statement of its sizes and scalar kernels. The scalar
// table is made from it, and every SIMD path's method types take from it
// the sizes of the method's groups and lines and the kernels for whatever
// the SIMD loops leave over (tails, lines they have no loop for, the block
// that holds a fault, the column of a fault).
#pragma once

#include "../alphabet.hpp"
#include "../kernel_table.hpp"
#include "scalar_kernels.hpp"

namespace tarvinel::detail::scalar {

struct Method20Base {
    static constexpr std::size_t kGroupBytes = kGroupBytes20;
    static constexpr std::size_t kGroupChars = kGroupChars20;
    static constexpr std::size_t kMinLineGroups = kMinWidth20;
    static constexpr std::size_t kMaxLineGroups = kMaxWidth20;
    static constexpr auto scalarEncodeLines = encodeLines20;
    static constexpr auto scalarDecodeFullLines = decodeFullLines20;
    static constexpr auto scalarDecodeGroups = decodeGroups20;
    static constexpr auto scalarDecodeGroupsLenient = decodeGroups20Lenient;
    static constexpr auto firstBadColumn = firstBadColumn20;
};

struct Method12Base {
    static constexpr std::size_t kGroupBytes = kGroupBytes12;
    static constexpr std::size_t kGroupChars = kGroupChars12;
    static constexpr std::size_t kMinLineGroups = kGroupsPerLine12;
    static constexpr std::size_t kMaxLineGroups = kGroupsPerLine12;
    static constexpr auto scalarEncodeLines = encodeLines12;
    static constexpr auto scalarDecodeFullLines = decodeFullLines12;
    static constexpr auto scalarDecodeGroups = decodeGroups12;
    static constexpr auto scalarDecodeGroupsLenient = decodeGroups12Lenient;
    static constexpr auto firstBadColumn = firstBadColumn12;
};

// The scalar path's table of a method.
template <class M>
constexpr MethodKernels kernelsOf() noexcept {
    return {M::kGroupBytes,
            M::kGroupChars,
            M::kMinLineGroups,
            M::kMaxLineGroups,
            M::scalarEncodeLines,
            M::scalarDecodeGroups,
            M::scalarDecodeGroupsLenient,
            M::scalarDecodeFullLines,
            M::firstBadColumn};
}

}  // namespace tarvinel::detail::scalar
