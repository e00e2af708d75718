#include <algorithm>

#include "kernels/alphabet.hpp"
#include "tarvinel/core.hpp"

namespace tarvinel {

std::int64_t dataLinesFor(Method method, std::int32_t width, std::int64_t byteCount) {
    const bool v20 = method == Method::V20;
    const auto groupBytes = static_cast<std::int64_t>(v20 ? detail::kGroupBytes20 : detail::kGroupBytes12);
    const std::int64_t lineGroups = v20 ? std::max<std::int64_t>(width, 1) : detail::kGroupsPerLine12;
    // At least one pad byte: a count that fills whole groups gets a group
    // of pad bytes of its own.
    const std::int64_t groups = byteCount / groupBytes + 1;
    return (groups + lineGroups - 1) / lineGroups;
}

}  // namespace tarvinel
