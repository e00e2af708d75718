// The entry points of a SIMD path's table, written once for every path and
// method: a data line's groups become a constant for the path's loops, and
// lines the path has no loop for go to the scalar kernels.
//
// Loops provides, for the path's method types M:
//   template <class M, std::size_t LineChars> static encodeLines(in, groups, out)
//   template <class M, std::size_t LineChars> static decodeFullLines(in, len, maxLines, out)
//   template <class M> static decodeGroups(in, groups, out)
//   template <class M> static decodeGroupsLenient(in, groups, out)
// and M its sizes (kGroupBytes, kGroupChars, kMinLineGroups, kMaxLineGroups)
// and the method's scalar kernels (scalarEncodeLines, scalarDecodeFullLines,
// firstBadColumn).
#pragma once

#include "kernel_table.hpp"

namespace tarvinel::detail {

template <class Loops, class M>
struct SimdEntries {
    template <std::size_t LineGroups = M::kMinLineGroups>
    static std::size_t encodeLines(const std::uint8_t* in, std::size_t groups, std::size_t lineGroups,
                                   char* out) noexcept {
        if constexpr (LineGroups > M::kMaxLineGroups) {
            return M::scalarEncodeLines(in, groups, lineGroups, out);
        } else {
            if (lineGroups == LineGroups)
                return Loops::template encodeLines<M, LineGroups * M::kGroupChars>(in, groups, out);
            return encodeLines<LineGroups + 1>(in, groups, lineGroups, out);
        }
    }

    template <std::size_t LineGroups = M::kMinLineGroups>
    static LinesDecoded decodeFullLines(const char* in, std::size_t len, std::size_t lineGroups, std::size_t maxLines,
                                        std::uint8_t* out) noexcept {
        if constexpr (LineGroups > M::kMaxLineGroups) {
            return M::scalarDecodeFullLines(in, len, lineGroups, maxLines, out);
        } else {
            if (lineGroups == LineGroups)
                return Loops::template decodeFullLines<M, LineGroups * M::kGroupChars>(in, len, maxLines, out);
            return decodeFullLines<LineGroups + 1>(in, len, lineGroups, maxLines, out);
        }
    }

    static std::size_t decodeGroups(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
        return Loops::template decodeGroups<M>(in, groups, out);
    }

    static void decodeGroupsLenient(const char* in, std::size_t groups, std::uint8_t* out) noexcept {
        Loops::template decodeGroupsLenient<M>(in, groups, out);
    }

    static constexpr MethodKernels kernels() noexcept {
        return {M::kGroupBytes, M::kGroupChars,       M::kMinLineGroups,  M::kMaxLineGroups, &encodeLines<>,
                &decodeGroups,  &decodeGroupsLenient, &decodeFullLines<>, M::firstBadColumn};
    }
};

}  // namespace tarvinel::detail
